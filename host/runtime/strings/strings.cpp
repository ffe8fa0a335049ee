// Host strings: reference-counted records with an attached encoding, and the entry
// points that build, share and re-label them. Conversions between encodings live in
// string_conversion.cpp.
//
// A string built without an encoding ("REALBuildString") carries kEncodingUnknown
// (0xFFFF); wherever the host itself must read such bytes as text, it reads them as
// Mac Roman, its default encoding.
#include <cstdlib>
#include <cstring>

#include "host/runtime/host_modules.h"
#include "host/runtime/runtime.h"

namespace voqhost {

namespace {
uint64_t gStringSerial = 0;
constexpr size_t kMaxStringBytes = 0x7FFFFFFF;
}  // namespace

REALstringStruct* Runtime::newString(const void* bytes, size_t length, uint32_t encoding) {
  // Null bytes are accepted only with length 0, which yields a real empty string object. The upper
  // limit also keeps length + 2 below from wrapping.
  if (length > kMaxStringBytes || (!bytes && length)) return nullptr;
  auto* s = static_cast<REALstringStruct*>(std::calloc(1, sizeof(REALstringStruct)));
  if (!s) return nullptr;
  // Byte 0 of the buffer is a length byte; the text follows, then a NUL.
  auto* buffer = static_cast<unsigned char*>(std::malloc(length + 2));
  if (!buffer) {
    std::free(s);
    return nullptr;
  }
  // The prefix saturates: 300 bytes of text store 255 here, while words[kStringLength] holds the
  // full 300. Readers need that word for longer text.
  buffer[0] = static_cast<unsigned char>(length > 255 ? 255 : length);
  if (length) std::memcpy(buffer + 1, bytes, length);
  buffer[length + 1] = 0;
  s->words[kStringRefs] = 1;
  s->words[kStringBuffer] = reinterpret_cast<Word>(buffer);
  s->words[kStringEncoding] = encoding;
  s->words[kStringLength] = length;
  s->words[kStringTag] = kStringTagValue;
  s->words[kStringSerial] = ++gStringSerial;
  // Membership in this set is what makes the pointer a live string for isString and checkString.
  strings_.insert(s);
  ++createdStrings_;
  return s;
}

bool Runtime::checkString(REALstringStruct* s, const char* who) {
  // The set lookup must come first: it compares only the pointer value, so the tag of an unknown
  // or freed pointer is never read.
  if (isString(s) && s->words[kStringTag] == kStringTagValue) return true;
  fault(std::string(who) + ": " + std::to_string(reinterpret_cast<uintptr_t>(s)) +
        " is not a live host string");
  return false;
}

void Runtime::lockString(REALstringStruct* s, const char* who) {
  // Null is ignored silently, whereas a pointer that is not a live string records a fault naming
  // the caller.
  if (!s || !checkString(s, who)) return;
  ++s->words[kStringRefs];
}

void Runtime::unlockString(REALstringStruct* s, const char* who) {
  if (!s || !checkString(s, who)) return;
  // With two references the count drops to 1 and the string stays; the next unlock reaches 0 and
  // falls through to the release.
  if (--s->words[kStringRefs] != 0) return;
  // Leaves the live set before the memory goes, so a later use of the stale pointer ends in a
  // fault unless a new string has taken the same address.
  strings_.erase(s);
  s->words[kStringTag] = 0;
  std::free(reinterpret_cast<void*>(s->words[kStringBuffer]));
  std::free(s);
}

namespace {

REALstringStruct* build(const char* bytes, intptr_t length, uint32_t encoding) {
  // The sign is tested before the cast to size_t, which would turn -1 into a huge length.
  if (length < 0 || (!bytes && length > 0)) return nullptr;
  return runtime()->newString(bytes, static_cast<size_t>(length), encoding);
}

REALstringStruct* REALBuildString(const char* bytes, intptr_t length) {
  VOQ_HOST_ENTRY("REALBuildString") return nullptr;
  return build(bytes, length, kEncodingUnknown);
}

REALstringStruct* REALBuildStringWithEncoding(const char* bytes, intptr_t length,
                                              uint32_t encoding) {
  VOQ_HOST_ENTRY("REALBuildStringWithEncoding") return nullptr;
  return build(bytes, length, encoding);
}

void REALLockString(REALstringStruct* s) {
  VOQ_HOST_ENTRY("REALLockString") return;
  runtime()->lockString(s, "REALLockString");
}

void REALUnlockString(REALstringStruct* s) {
  VOQ_HOST_ENTRY("REALUnlockString") return;
  runtime()->unlockString(s, "REALUnlockString");
}

uint32_t REALGetStringEncoding(REALstringStruct* s) {
  VOQ_HOST_ENTRY("REALGetStringEncoding") return kEncodingUnknown;
  // Null quietly reports the unknown encoding; a pointer that is not a live string reports the
  // same value but also records a fault.
  if (!s || !runtime()->checkString(s, "REALGetStringEncoding")) return kEncodingUnknown;
  return static_cast<uint32_t>(s->words[kStringEncoding]);
}

void REALSetStringEncoding(REALstringStruct* s, uint32_t encoding) {
  VOQ_HOST_ENTRY("REALSetStringEncoding") return;
  if (!s || !runtime()->checkString(s, "REALSetStringEncoding")) return;
  // Only the label changes, the bytes stay as they are, and every holder of a reference sees the
  // new label. REALConvertString is the call that produces re-encoded bytes, in a new string.
  s->words[kStringEncoding] = encoding;
}

const EntryPoint kEntries[] = {
    {"REALBuildString", REALBuildString},
    {"REALBuildStringWithEncoding", REALBuildStringWithEncoding},
    {"REALLockString", REALLockString},
    {"REALUnlockString", REALUnlockString},
    {"REALGetStringEncoding", REALGetStringEncoding},
    {"REALSetStringEncoding", REALSetStringEncoding},
};

}  // namespace

const HostModule kStringModule{.entries = kEntries};

}  // namespace voqhost
