#include "host/runtime/strings/string_conversion.h"

#include "corefoundation/cf_string.h"
#include "host/runtime/host_modules.h"
#include "host/runtime/runtime.h"

namespace voqhost {

namespace {

// The host keeps UTF-16 and UTF-32 text in the machine's byte order, without a byte
// order mark; CF's plain forms would look for a mark and otherwise read big-endian,
// so the host names the order explicitly. Unknown text is read as Mac Roman.
uint32_t effective(uint32_t encoding) {
  constexpr bool little = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
  switch (encoding) {
    case kEncodingUnknown:
      return kEncodingMacRoman;
    case kEncodingUTF16:
      return little ? kCFStringEncodingUTF16LE : kCFStringEncodingUTF16BE;
    case kEncodingUTF32:
      return little ? kCFStringEncodingUTF32LE : kCFStringEncodingUTF32BE;
    default:
      return encoding;
  }
}

// A CFString owned by this scope.
struct CFHolder {
  CFStringRef s = nullptr;
  ~CFHolder() {
    if (s) CFRelease(s);
  }
};

CFStringRef createFromBytes(std::string_view bytes, uint32_t encoding) {
  return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(bytes.data()),
                                 static_cast<CFIndex>(bytes.size()), effective(encoding), false);
}

bool getBytes(CFStringRef s, uint32_t encoding, std::string& out) {
  CFIndex length = CFStringGetLength(s);
  CFIndex needed = 0;
  encoding = effective(encoding);
  CFIndex done =
      CFStringGetBytes(s, CFRangeMake(0, length), encoding, '?', false, nullptr, 0, &needed);
  if (done != length) return false;
  out.assign(static_cast<size_t>(needed), '\0');
  if (needed == 0) return true;
  CFIndex written = 0;
  done = CFStringGetBytes(s, CFRangeMake(0, length), encoding, '?', false,
                          reinterpret_cast<UInt8*>(out.data()), needed, &written);
  out.resize(static_cast<size_t>(written));
  return done == length;
}

std::string_view textOf(REALstringStruct* s) {
  return {reinterpret_cast<const char*>(s->words[kStringBuffer]) + 1, s->words[kStringLength]};
}

// Menu-style accelerator markers: a single '&' goes, "&&" becomes '&'.
std::string stripAmpersands(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '&') {
      if (i + 1 < utf8.size() && utf8[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += utf8[i];
  }
  return out;
}

// A new string with one reference; null for null, for bytes that are not valid in the
// string's encoding, or an encoding the platform does not know.
REALstringStruct* REALConvertString(REALstringStruct* s, uint32_t encoding) {
  VOQ_HOST_ENTRY("REALConvertString") return nullptr;
  Runtime* rt = runtime();
  if (!s || !rt->checkString(s, "REALConvertString")) return nullptr;
  std::string out;
  if (!convertBytes(textOf(s), static_cast<uint32_t>(s->words[kStringEncoding]), encoding, out))
    return nullptr;
  return rt->newString(out.data(), out.size(), encoding);
}

// A new CFString for the caller, who releases it. A non-zero flag strips accelerator
// markers ('&').
CFStringRef REALGetStringCFString(REALstringStruct* s, signed char stripMarkers) {
  VOQ_HOST_ENTRY("REALGetStringCFString") return nullptr;
  Runtime* rt = runtime();
  if (!s || !rt->checkString(s, "REALGetStringCFString")) return nullptr;
  uint32_t encoding = static_cast<uint32_t>(s->words[kStringEncoding]);
  if (!stripMarkers) return createFromBytes(textOf(s), encoding);
  std::string utf8;
  if (!convertBytes(textOf(s), encoding, kEncodingUTF8, utf8)) return nullptr;
  return createFromBytes(stripAmpersands(utf8), kEncodingUTF8);
}

const EntryPoint kEntries[] = {
    {"REALConvertString", REALConvertString},
    {"REALGetStringCFString", REALGetStringCFString},
};

}  // namespace

bool convertBytes(std::string_view bytes, uint32_t from, uint32_t to, std::string& out) {
  if (bytes.empty()) {
    out.clear();
    return true;
  }
  CFHolder s{createFromBytes(bytes, from)};
  if (!s.s) return false;
  return getBytes(s.s, to, out);
}

const HostModule kStringConversionModule{.entries = kEntries};

}  // namespace voqhost
