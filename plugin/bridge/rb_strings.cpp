// Host string <-> CFString.
#include "bridge/rb_strings.h"

#include <cstring>

#include "bridge/rb_data.h"
#include "foundation/ns_string.h"
#include "frame/clear_memory.h"
#include "frame/host_version.h"
#include "frame/rb/rb_entry_points.h"

namespace voq {

namespace {

const UInt8 kNoBytes[1] = {0};

// The host keeps UTF-32 text in the machine's byte order without a byte-order mark;
// plain UTF-32 would look for a mark and otherwise read the bytes big-endian.
constexpr CFStringEncoding kMachineUTF32 =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? kCFStringEncodingUTF32LE : kCFStringEncodingUTF32BE;

CFStringRef createFromBytes(const rbData& data, CFStringEncoding encoding) {
  return CFStringCreateWithBytes(kCFAllocatorDefault, data.bytes ? data.bytes : kNoBytes,
                                 static_cast<CFIndex>(data.length), encoding, true);
}

// UTF-16 units in host byte order; the host's bytes need not be aligned for UniChar.
CFStringRef createFromUTF16(const rbData& data) {
  CFIndex count = static_cast<CFIndex>(data.length / 2);
  if (count == 0) return CFStringCreateWithCharacters(kCFAllocatorDefault, nullptr, 0);
  ClearMemory units(static_cast<long long>(count) * 2);
  if (!units) return nullptr;
  std::memcpy(units.as<UniChar>(), data.bytes, static_cast<size_t>(count) * 2);
  return CFStringCreateWithCharacters(kCFAllocatorDefault, units.as<UniChar>(), count);
}

// The whole text in UTF-8 into `buffer`; the byte count in *used.
bool getUTF8(CFStringRef text, CFIndex length, char* buffer, CFIndex capacity, CFIndex* used) {
  CFIndex converted = CFStringGetBytes(text, CFRangeMake(0, length), kCFStringEncodingUTF8, 0,
                                       false, reinterpret_cast<UInt8*>(buffer), capacity, used);
  return converted == length;
}

}  // namespace

CFStringRef RBString2CFString(REALstring text) {
  if (!text) return nullptr;
  RBEncoding encoding = REALGetStringEncoding(text);  // 0 when the host has no such call
  if (encoding == kTextEncodingUnknown) {
    rbData data(text);
    return createFromBytes(data, kCFStringEncodingMacRoman);
  }
  if (rbversion() >= 2012.0) {
    if (CFStringRef ready = REALCopyStringCFString(text, 0)) return ready;
  }
  if (CFStringRef ready = REALGetStringCFString(text, 0)) return ready;
  rbData data(text);
  if (encoding == kEncodingUTF16) return createFromUTF16(data);
  if (encoding == kEncodingUTF32) return createFromBytes(data, kMachineUTF32);
  return createFromBytes(data, encoding);
}

NSString* NewNSString(REALstring text) {
  if (!text) return nullptr;
  CFStringRef made = RBString2CFString(text);
  if (made) made->autorelease();
  return made;
}

REALstring CFString2RBString(CFStringRef text) {
  if (!text) return nullptr;
  CFIndex length = CFStringGetLength(text);
  if (length < 1) return nullptr;
  CFIndex used = 0;
  // The byte count comes from the conversion itself, so a U+0000 in the text is kept.
  if (length <= 99) {
    char buffer[601] = {};
    if (!getUTF8(text, length, buffer, 600, &used)) return nullptr;
    return REALBuildUnicodeString(buffer, used, kEncodingUTF8);
  }
  if (length > 0x7FFFFFFF / 6) return nullptr;
  long long size = static_cast<long long>(length) * 6;
  ClearMemory buffer(size);
  if (!buffer) return nullptr;
  if (!getUTF8(text, length, buffer.as<char>(), static_cast<CFIndex>(size), &used)) return nullptr;
  return REALBuildUnicodeString(buffer.as<char>(), used, kEncodingUTF8);
}

REALstring NSStringRB(NSString* text) { return text ? CFString2RBString(text) : nullptr; }

}  // namespace voq
