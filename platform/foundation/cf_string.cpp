#include "corefoundation/cf_string.h"

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "corefoundation/string_codec.h"
#include "corefoundation/string_transform.h"
#include "foundation/ns_string.h"
#include "foundation/string_format.h"

namespace {

struct ConstantStrings {
  std::mutex lock;
  std::unordered_map<std::string, NSString*> strings;  // node-based: keys never move
};

ConstantStrings& constants() {
  static ConstantStrings* table = new ConstantStrings;  // immortal, like its strings
  return *table;
}

bool validRange(CFStringRef str, CFRange range) {
  return str && range.location >= 0 && range.length >= 0 &&
         size_t(range.location) <= str->characters().size() &&
         size_t(range.length) <= str->characters().size() - size_t(range.location);
}

bool isMutable(CFStringRef str) { return str->isKindOfClass(NSMutableString::classObject()); }

bool isASCIICompatible(CFStringEncoding encoding) {
  return encoding == kCFStringEncodingASCII || encoding == kCFStringEncodingMacRoman ||
         encoding == kCFStringEncodingISOLatin1 || encoding == kCFStringEncodingWindowsLatin1 ||
         encoding == kCFStringEncodingUTF8;
}

}  // namespace

CFStringRef CFStringMakeConstantString(const char* cStr) {
  if (!cStr) return nullptr;
  ConstantStrings& table = constants();
  std::lock_guard guard(table.lock);
  auto it = table.strings.find(cStr);
  if (it != table.strings.end()) return it->second;
  size_t n = std::strlen(cStr);
  std::u16string chars;
  bool utf8 = cf::codec::decode(reinterpret_cast<const uint8_t*>(cStr), n, kCFStringEncodingUTF8,
                                false, chars);
  if (!utf8)
    cf::codec::decode(reinterpret_cast<const uint8_t*>(cStr), n, kCFStringEncodingMacRoman, false,
                      chars);
  NSString* s = NSString::create(std::move(chars));
  objc::makeImmortal(s);
  auto pos = table.strings.emplace(cStr, s).first;
  bool bom = n >= 3 && std::memcmp(cStr, "\xEF\xBB\xBF", 3) == 0;
  if (utf8 && !bom) {
    // The key doubles as the C string behind UTF8String and CFStringGetCStringPtr.
    s->constantCString_ = pos->first.c_str();
    bool ascii = true;
    for (size_t k = 0; k < n; ++k) ascii = ascii && static_cast<unsigned char>(cStr[k]) < 0x80;
    s->constantIsASCII_ = ascii;
  }
  return s;
}

CFTypeID CFStringGetTypeID() { return cf::kStringTypeID; }

CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const UInt8* bytes, CFIndex numBytes,
                                    CFStringEncoding encoding, Boolean isExternalRepresentation) {
  if (numBytes < 0 || (!bytes && numBytes > 0)) return nullptr;
  std::u16string chars;
  if (!cf::codec::decode(bytes, size_t(numBytes), encoding, isExternalRepresentation, chars))
    return nullptr;
  return NSString::create(std::move(chars));
}

CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* chars, CFIndex numChars) {
  if (numChars < 0 || (!chars && numChars > 0)) return nullptr;
  std::u16string text(size_t(numChars), u'\0');
  if (numChars) std::memcpy(text.data(), chars, size_t(numChars) * sizeof(UniChar));
  return NSString::create(std::move(text));
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* cStr, CFStringEncoding encoding) {
  if (!cStr) return nullptr;
  std::u16string chars;
  if (!cf::codec::decode(reinterpret_cast<const uint8_t*>(cStr), std::strlen(cStr), encoding, false,
                         chars))
    return nullptr;
  return NSString::create(std::move(chars));
}

CFStringRef CFStringCreateCopy(CFAllocatorRef, CFStringRef str) {
  if (!str) return nullptr;
  if (!isMutable(str)) return static_cast<CFStringRef>(str->retain());
  return NSString::create(str->characters());
}

CFStringRef CFStringCreateWithSubstring(CFAllocatorRef, CFStringRef str, CFRange range) {
  if (!validRange(str, range)) return nullptr;
  return NSString::create(str->characters().substr(size_t(range.location), size_t(range.length)));
}

CFStringRef CFStringCreateWithFormat(CFAllocatorRef, const void*, CFStringRef format, ...) {
  if (!format) return nullptr;
  std::u16string out;
  va_list args;
  va_start(args, format);
  foundation::appendFormatted(out, format->characters().data(), format->characters().size(), args);
  va_end(args);
  return NSString::create(std::move(out));
}

CFMutableStringRef CFStringCreateMutable(CFAllocatorRef, CFIndex) {
  return NSMutableString::create({});
}

CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef, CFIndex, CFStringRef str) {
  if (!str) return nullptr;
  return NSMutableString::create(str->characters());
}

void CFStringAppend(CFMutableStringRef str, CFStringRef appended) {
  if (!str || !appended) return;
  if (appended == str) {
    std::u16string copy = appended->characters();
    str->mutableCharacters().append(copy);
  } else {
    str->mutableCharacters().append(appended->characters());
  }
}

void CFStringAppendCharacters(CFMutableStringRef str, const UniChar* chars, CFIndex numChars) {
  if (!str || !chars || numChars <= 0) return;
  std::u16string& text = str->mutableCharacters();
  size_t base = text.size();
  text.resize(base + size_t(numChars));
  std::memcpy(text.data() + base, chars, size_t(numChars) * sizeof(UniChar));
}

void CFStringAppendCString(CFMutableStringRef str, const char* cStr, CFStringEncoding encoding) {
  if (!str || !cStr) return;
  cf::codec::decode(reinterpret_cast<const uint8_t*>(cStr), std::strlen(cStr), encoding, false,
                    str->mutableCharacters());
}

void CFStringNormalize(CFMutableStringRef str, CFStringNormalizationForm form) {
  if (str) cf::text::normalize(str->mutableCharacters(), form);
}

void CFStringLowercase(CFMutableStringRef str, const void*) {
  if (str) cf::text::lowercase(str->mutableCharacters());
}

void CFStringUppercase(CFMutableStringRef str, const void*) {
  if (str) cf::text::uppercase(str->mutableCharacters());
}

CFIndex CFStringGetLength(CFStringRef str) { return str ? CFIndex(str->characters().size()) : 0; }

UniChar CFStringGetCharacterAtIndex(CFStringRef str, CFIndex index) {
  if (!str || index < 0 || size_t(index) >= str->characters().size()) return 0;
  return str->characters()[size_t(index)];
}

void CFStringGetCharacters(CFStringRef str, CFRange range, UniChar* buffer) {
  if (!buffer || !validRange(str, range) || range.length == 0) return;
  std::memcpy(buffer, str->characters().data() + range.location,
              size_t(range.length) * sizeof(UniChar));
}

Boolean CFStringGetCString(CFStringRef str, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding) {
  if (!str || !buffer || bufferSize <= 0) return false;
  const std::u16string& chars = str->characters();
  cf::codec::EncodeResult r =
      cf::codec::encode(chars.data(), chars.size(), encoding, 0, false,
                        reinterpret_cast<uint8_t*>(buffer), size_t(bufferSize - 1));
  if (r.consumed != chars.size() || !cf::codec::isSupported(encoding)) {
    buffer[0] = '\0';
    return false;
  }
  buffer[r.written] = '\0';
  return true;
}

const char* CFStringGetCStringPtr(CFStringRef str, CFStringEncoding encoding) {
  if (!str || !str->constantCString()) return nullptr;
  if (encoding == kCFStringEncodingUTF8) return str->constantCString();
  if (str->constantIsASCII() && isASCIICompatible(encoding)) return str->constantCString();
  return nullptr;
}

const UniChar* CFStringGetCharactersPtr(CFStringRef) { return nullptr; }

CFIndex CFStringGetBytes(CFStringRef str, CFRange range, CFStringEncoding encoding, UInt8 lossByte,
                         Boolean isExternalRepresentation, UInt8* buffer, CFIndex maxBufLen,
                         CFIndex* usedBufLen) {
  if (usedBufLen) *usedBufLen = 0;
  if (!validRange(str, range) || !cf::codec::isSupported(encoding)) return 0;
  size_t capacity = (buffer && maxBufLen > 0) ? size_t(maxBufLen) : 0;
  if (buffer && maxBufLen <= 0) return 0;
  cf::codec::EncodeResult r =
      cf::codec::encode(str->characters().data() + range.location, size_t(range.length), encoding,
                        lossByte, isExternalRepresentation, buffer, capacity);
  if (usedBufLen) *usedBufLen = CFIndex(r.written);
  return CFIndex(r.consumed);
}

CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) {
  if (length < 0 || !cf::codec::isSupported(encoding)) return kCFNotFound;
  if (length == 0) return 0;
  size_t size = cf::codec::maximumSize(size_t(length), encoding);
  return size == 0 || size > size_t(LONG_MAX) ? kCFNotFound : CFIndex(size);
}

CFIndex CFStringGetMaximumSizeOfFileSystemRepresentation(CFStringRef str) {
  return CFStringGetLength(str) * 3 + 1;
}

Boolean CFStringGetFileSystemRepresentation(CFStringRef str, char* buffer, CFIndex maxBufLen) {
  if (!str || !buffer || maxBufLen <= 0) return false;
  const std::u16string& chars = str->characters();
  if (chars.find(u'\0') != std::u16string::npos) {  // a NUL would cut the path short
    buffer[0] = '\0';
    return false;
  }
  return CFStringGetCString(str, buffer, maxBufLen, kCFStringEncodingUTF8);
}

CFComparisonResult CFStringCompare(CFStringRef a, CFStringRef b, CFStringCompareFlags options) {
  if (!a || !b) return a ? kCFCompareGreaterThan : (b ? kCFCompareLessThan : kCFCompareEqualTo);
  return cf::text::compare(a->characters().data(), a->characters().size(), b->characters().data(),
                           b->characters().size(), options);
}

CFComparisonResult CFStringCompareWithOptions(CFStringRef a, CFStringRef b, CFRange rangeToCompare,
                                              CFStringCompareFlags options) {
  if (!b || !validRange(a, rangeToCompare)) return CFStringCompare(a, b, options);
  return cf::text::compare(a->characters().data() + rangeToCompare.location,
                           size_t(rangeToCompare.length), b->characters().data(),
                           b->characters().size(), options);
}

Boolean CFStringHasPrefix(CFStringRef str, CFStringRef prefix) {
  return str && prefix && str->hasPrefix(prefix);
}

Boolean CFStringHasSuffix(CFStringRef str, CFStringRef suffix) {
  return str && suffix && str->hasSuffix(suffix);
}

CFRange CFStringFind(CFStringRef str, CFStringRef toFind, CFStringCompareFlags options) {
  if (!str || !toFind) return {kCFNotFound, 0};
  CFIndex length = 0;
  CFIndex at = cf::text::find(str->characters(), toFind->characters(), options, &length);
  return at == kCFNotFound ? CFRange{kCFNotFound, 0} : CFRange{at, length};
}

Boolean CFStringIsEncodingAvailable(CFStringEncoding encoding) {
  return cf::codec::isSupported(encoding);
}

CFStringEncoding CFStringGetSystemEncoding() { return kCFStringEncodingMacRoman; }

CFStringEncoding CFStringGetFastestEncoding(CFStringRef) { return kCFStringEncodingUnicode; }

CFStringEncoding CFStringGetSmallestEncoding(CFStringRef str) {
  if (!str) return kCFStringEncodingASCII;
  const std::u16string& chars = str->characters();
  bool ascii = true;
  for (char16_t u : chars) ascii = ascii && u < 0x80;
  if (ascii) return kCFStringEncodingASCII;
  cf::codec::EncodeResult r = cf::codec::encode(chars.data(), chars.size(),
                                                kCFStringEncodingMacRoman, 0, false, nullptr, 0);
  return r.consumed == chars.size() ? kCFStringEncodingMacRoman : kCFStringEncodingUnicode;
}

namespace {

struct EncodingPair {
  CFStringEncoding cf;
  unsigned long ns;
};

constexpr EncodingPair kEncodingPairs[] = {
    {kCFStringEncodingASCII, 1},
    {kCFStringEncodingNextStepLatin, 2},
    {0x0920 /* EUC_JP */, 3},
    {kCFStringEncodingUTF8, 4},
    {kCFStringEncodingISOLatin1, 5},
    {33 /* MacSymbol */, 6},
    {kCFStringEncodingNonLossyASCII, 7},
    {0x0A01 /* ShiftJIS */, 8},
    {0x0202 /* ISOLatin2 */, 9},
    {kCFStringEncodingUnicode, 10},
    {0x0502 /* WindowsCyrillic */, 11},
    {kCFStringEncodingWindowsLatin1, 12},
    {0x0503 /* WindowsGreek */, 13},
    {0x0504 /* WindowsLatin5 */, 14},
    {0x0501 /* WindowsLatin2 */, 15},
    {0x0820 /* ISO_2022_JP */, 21},
    {kCFStringEncodingMacRoman, 30},
};

}  // namespace

unsigned long CFStringConvertEncodingToNSStringEncoding(CFStringEncoding encoding) {
  for (const EncodingPair& p : kEncodingPairs)
    if (p.cf == encoding) return p.ns;
  if (encoding == kCFStringEncodingInvalidId) return 0;
  // Foundation's value for every other encoding is the CF value with bit 31 set.
  return 0x80000000UL | encoding;
}

CFStringEncoding CFStringConvertNSStringEncodingToEncoding(unsigned long encoding) {
  for (const EncodingPair& p : kEncodingPairs)
    if (p.ns == encoding) return p.cf;
  if ((encoding & 0x80000000UL) && encoding <= 0xFFFFFFFFUL)
    return CFStringEncoding(encoding & 0x7FFFFFFFUL);
  return kCFStringEncodingInvalidId;
}

CFStringRef CFStringGetNameOfEncoding(CFStringEncoding encoding) {
  switch (encoding) {
    case kCFStringEncodingMacRoman:
      return CFSTR("Western (Mac OS Roman)");
    case kCFStringEncodingWindowsLatin1:
      return CFSTR("Western (Windows Latin 1)");
    case kCFStringEncodingISOLatin1:
      return CFSTR("Western (ISO Latin 1)");
    case kCFStringEncodingASCII:
      return CFSTR("Western (ASCII)");
    case kCFStringEncodingUTF8:
      return CFSTR("Unicode (UTF-8)");
    case kCFStringEncodingUTF16:
      return CFSTR("Unicode (UTF-16)");
    case kCFStringEncodingUTF16BE:
      return CFSTR("Unicode (UTF-16BE)");
    case kCFStringEncodingUTF16LE:
      return CFSTR("Unicode (UTF-16LE)");
    case kCFStringEncodingUTF32:
      return CFSTR("Unicode (UTF-32)");
    case kCFStringEncodingUTF32BE:
      return CFSTR("Unicode (UTF-32BE)");
    case kCFStringEncodingUTF32LE:
      return CFSTR("Unicode (UTF-32LE)");
    default:
      return nullptr;
  }
}
