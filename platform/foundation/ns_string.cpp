#include "foundation/ns_string.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include "corefoundation/cf_string.h"
#include "corefoundation/string_codec.h"
#include "corefoundation/string_transform.h"
#include "foundation/ns_exception.h"
#include "foundation/string_format.h"

VOQ_DEFINE_CF_CLASS(
    NSString, NSObject, cf::kStringTypeID, "length",
    "characterAtIndex:", "getCharacters:", "getCharacters:range:", "UTF8String",
    "cStringUsingEncoding:", "getCString:maxLength:encoding:", "canBeConvertedToEncoding:",
    "lengthOfBytesUsingEncoding:", "maximumLengthOfBytesUsingEncoding:", "dataUsingEncoding:",
    "dataUsingEncoding:allowLossyConversion:", "fileSystemRepresentation",
    "getFileSystemRepresentation:maxLength:", "isEqualToString:", "hasPrefix:", "hasSuffix:",
    "compare:", "compare:options:", "caseInsensitiveCompare:", "containsString:",
    "stringByAppendingString:", "stringByAppendingFormat:", "substringFromIndex:",
    "substringToIndex:", "substringWithRange:", "stringByReplacingOccurrencesOfString:withString:",
    "componentsSeparatedByString:", "lowercaseString", "uppercaseString",
    "decomposedStringWithCanonicalMapping", "precomposedStringWithCanonicalMapping",
    "decomposedStringWithCompatibilityMapping", "precomposedStringWithCompatibilityMapping",
    "intValue", "integerValue", "longLongValue", "floatValue", "doubleValue", "boolValue",
    "lastPathComponent", "pathExtension",
    "stringByAppendingPathComponent:", "stringByDeletingLastPathComponent",
    "stringByDeletingPathExtension", "stringByAppendingPathExtension:", "pathComponents",
    "isAbsolutePath", "stringByExpandingTildeInPath", "mutableCopy", "copy",
    "initWithString:", "initWithUTF8String:", "initWithCString:encoding:",
    "initWithCharacters:length:", "initWithBytes:length:encoding:", "initWithData:encoding:",
    "initWithFormat:", "initWithFormat:arguments:")

VOQ_DEFINE_CLASS(NSMutableString, NSString,
                 "appendString:", "appendFormat:", "appendCharacters:length:", "setString:",
                 "insertString:atIndex:", "deleteCharactersInRange:",
                 "replaceCharactersInRange:withString:", "initWithCapacity:")

namespace {

[[maybe_unused]] const bool registerClassMethods = [] {
  NSString::classObject()->addNativeClassMethods(
      {"string", "stringWithString:", "stringWithUTF8String:", "stringWithCString:encoding:",
       "stringWithCharacters:length:", "stringWithFormat:"});
  NSMutableString::classObject()->addNativeClassMethods({"stringWithCapacity:"});
  return true;
}();

// Holds the bytes behind a returned C string until the pool lets it go.
class NSStringCBuffer : public NSObject {
  VOQ_DECLARE_CLASS(NSStringCBuffer)
 public:
  std::string bytes;

 protected:
  NSStringCBuffer() = default;
  ~NSStringCBuffer() override = default;
};

VOQ_DEFINE_CLASS(NSStringCBuffer, NSObject)

const char* autoreleasedCString(std::string bytes) {
  NSStringCBuffer* holder = NSStringCBuffer::alloc();
  holder->bytes = std::move(bytes);
  holder->autorelease();
  return holder->bytes.c_str();
}

CFStringEncoding toCF(NSStringEncoding encoding) {
  return CFStringConvertNSStringEncodingToEncoding(encoding);
}

// The whole text in an encoding, strictly (no loss) unless lossByte is given.
bool encodeAll(const std::u16string& chars, CFStringEncoding encoding, uint8_t lossByte,
               bool external, std::string& out) {
  if (!cf::codec::isSupported(encoding)) return false;
  size_t capacity = cf::codec::maximumSize(chars.size(), encoding) + 4;  // + a BOM
  if (capacity == 4 && !chars.empty()) return false;                     // overflow
  out.resize(capacity);
  cf::codec::EncodeResult r =
      cf::codec::encode(chars.data(), chars.size(), encoding, lossByte, external,
                        reinterpret_cast<uint8_t*>(out.data()), capacity);
  if (r.consumed != chars.size()) return false;
  out.resize(r.written);
  return true;
}

void checkIndex(const char* method, NSUInteger index, NSUInteger length) {
  if (index > length)
    NSException::raise_format(
        NSRangeException, "-[NSString %s]: Index %lu out of bounds; string length %lu", method,
        static_cast<unsigned long>(index), static_cast<unsigned long>(length));
}

void checkRange(const char* method, NSRange range, NSUInteger length) {
  if (NSUInteger(range.location) + range.length > length)
    NSException::raise_format(
        NSRangeException, "-[NSString %s]: Range {%lu, %lu} out of bounds; string length %lu",
        method, static_cast<unsigned long>(range.location),
        static_cast<unsigned long>(range.length), static_cast<unsigned long>(length));
}

NSString* autoreleased(std::u16string chars) {
  NSString* s = NSString::create(std::move(chars));
  s->autorelease();
  return s;
}

// Skips leading white space of a number text.
size_t skipSpace(const std::u16string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || s[i] == u'\t' || s[i] == u'\n' || s[i] == u'\r' ||
                          s[i] == u'\f' || s[i] == u'\v'))
    ++i;
  return i;
}

// Leading decimal integer, saturated at the limits of long long (as Cocoa clamps).
long long parseInteger(const std::u16string& s) {
  size_t i = skipSpace(s);
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  unsigned long long value = 0;
  bool overflow = false;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    unsigned digit = unsigned(s[i] - u'0');
    if (value > (ULLONG_MAX - digit) / 10)
      overflow = true;
    else
      value = value * 10 + digit;
  }
  if (negative) {
    if (overflow || value > static_cast<unsigned long long>(LLONG_MAX) + 1) return LLONG_MIN;
    return value == static_cast<unsigned long long>(LLONG_MAX) + 1 ? LLONG_MIN
                                                                   : -static_cast<long long>(value);
  }
  if (overflow || value > static_cast<unsigned long long>(LLONG_MAX)) return LLONG_MAX;
  return static_cast<long long>(value);
}

double parseDouble(const std::u16string& s) {
  size_t i = skipSpace(s);
  std::string ascii;
  for (; i < s.size() && s[i] < 0x80 && ascii.size() < 512; ++i) {
    char c = char(s[i]);
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.' ||
          c == 'e' || c == 'E' || c == 'i' || c == 'n' || c == 'f' || c == 'a' || c == 'I' ||
          c == 'N' || c == 'F' || c == 'A' || c == 't' || c == 'y' || c == 'T' || c == 'Y'))
      break;
    ascii.push_back(c);
  }
  const char* begin = ascii.data();
  const char* end = begin + ascii.size();
  if (begin != end && *begin == '+') ++begin;
  double value = 0;
  std::from_chars(begin, end, value);  // leaves 0 when nothing parses
  return value;
}

}  // namespace

// ---- NSObject's description, made here because it needs NSString ----

NSString* NSObject::description() const {
  if (isKindOfClass(NSString::classObject()))
    return static_cast<NSString*>(const_cast<NSObject*>(this)->retain()->autorelease());
  return NSStringFromUTF8(descriptionText());
}

NSString* NSStringFromUTF8(const std::string& text) {
  std::u16string chars;
  cf::codec::appendUTF8Lenient(text.data(), text.size(), chars);
  return autoreleased(std::move(chars));
}

// ---- NSString ----

NSString::~NSString() = default;

NSString* NSString::create(std::u16string chars) { return objc::make<NSString>(std::move(chars)); }

NSString* NSString::string() { return autoreleased({}); }

NSString* NSString::stringWithString(NSString* other) {
  NSString* s = alloc()->initWithString(other);
  return s ? static_cast<NSString*>(s->autorelease()) : nullptr;
}

NSString* NSString::stringWithUTF8String(const char* bytes) {
  NSString* s = alloc()->initWithUTF8String(bytes);
  return s ? static_cast<NSString*>(s->autorelease()) : nullptr;
}

NSString* NSString::stringWithCString_encoding(const char* bytes, NSStringEncoding encoding) {
  NSString* s = alloc()->initWithCString_encoding(bytes, encoding);
  return s ? static_cast<NSString*>(s->autorelease()) : nullptr;
}

NSString* NSString::stringWithCharacters_length(const unichar* chars, NSUInteger length) {
  NSString* s = alloc()->initWithCharacters_length(chars, length);
  return s ? static_cast<NSString*>(s->autorelease()) : nullptr;
}

NSString* NSString::stringWithFormat(NSString* format, ...) {
  std::u16string out;
  if (format) {
    va_list args;
    va_start(args, format);
    foundation::appendFormatted(out, format->chars_.data(), format->chars_.size(), args);
    va_end(args);
  }
  return autoreleased(std::move(out));
}

NSString* NSString::stringWithFormat(const char* format, ...) {
  std::u16string out;
  if (format) {
    std::u16string fmt;
    cf::codec::appendUTF8Lenient(format, std::strlen(format), fmt);
    va_list args;
    va_start(args, format);
    foundation::appendFormatted(out, fmt.data(), fmt.size(), args);
    va_end(args);
  }
  return autoreleased(std::move(out));
}

NSString* NSString::init() { return this; }

NSString* NSString::initWithString(NSString* other) {
  if (!other) {
    release();
    NSException::raise_format(NSInvalidArgumentException,
                              "*** -[NSString initWithString:]: nil argument");
  }
  chars_ = other->chars_;
  return this;
}

NSString* NSString::initWithUTF8String(const char* bytes) {
  if (!bytes || !cf::codec::decode(reinterpret_cast<const uint8_t*>(bytes), std::strlen(bytes),
                                   kCFStringEncodingUTF8, false, chars_)) {
    release();
    return nullptr;
  }
  return this;
}

NSString* NSString::initWithCString_encoding(const char* bytes, NSStringEncoding encoding) {
  if (!bytes) {
    release();
    return nullptr;
  }
  return initWithBytes_length_encoding(bytes, std::strlen(bytes), encoding);
}

NSString* NSString::initWithCharacters_length(const unichar* chars, NSUInteger length) {
  if (!chars && length) {
    release();
    return nullptr;
  }
  chars_.resize(length);
  if (length) std::memcpy(chars_.data(), chars, length * sizeof(unichar));
  return this;
}

NSString* NSString::initWithBytes_length_encoding(const void* bytes, NSUInteger length,
                                                  NSStringEncoding encoding) {
  std::u16string chars;
  if ((!bytes && length) ||
      !cf::codec::decode(static_cast<const uint8_t*>(bytes), length, toCF(encoding), true, chars)) {
    release();
    return nullptr;
  }
  chars_ = std::move(chars);
  return this;
}

NSString* NSString::initWithFormat(NSString* format, ...) {
  va_list args;
  va_start(args, format);
  NSString* s = initWithFormat_arguments(format, args);
  va_end(args);
  return s;
}

NSString* NSString::initWithFormat_arguments(NSString* format, va_list args) {
  if (!format) {
    release();
    NSException::raise_format(NSInvalidArgumentException,
                              "*** -[NSString initWithFormat:]: nil argument");
  }
  std::u16string out;
  foundation::appendFormatted(out, format->chars_.data(), format->chars_.size(), args);
  chars_ = std::move(out);
  return this;
}

unichar NSString::characterAtIndex(NSUInteger index) const {
  if (index >= chars_.size())
    NSException::raise_format(NSRangeException,
                              "-[NSString characterAtIndex:]: Range or index out of bounds");
  return chars_[index];
}

void NSString::getCharacters(unichar* buffer) const {
  if (buffer && !chars_.empty())
    std::memcpy(buffer, chars_.data(), chars_.size() * sizeof(unichar));
}

void NSString::getCharacters_range(unichar* buffer, NSRange range) const {
  checkRange("getCharacters:range:", range, chars_.size());
  if (buffer && range.length)
    std::memcpy(buffer, chars_.data() + range.location, range.length * sizeof(unichar));
}

const char* NSString::UTF8String() const {
  if (constantCString_) return constantCString_;
  std::string out;
  if (!cf::codec::toUTF8(chars_.data(), chars_.size(), out)) return nullptr;
  return autoreleasedCString(std::move(out));
}

const char* NSString::cStringUsingEncoding(NSStringEncoding encoding) const {
  std::string out;
  if (!encodeAll(chars_, toCF(encoding), 0, false, out)) return nullptr;
  out.append(4, '\0');  // a terminator wide enough for every encoding
  return autoreleasedCString(std::move(out));
}

bool NSString::getCString_maxLength_encoding(char* buffer, NSUInteger maxLength,
                                             NSStringEncoding encoding) const {
  return buffer && maxLength > 0 &&
         CFStringGetCString(const_cast<NSString*>(this), buffer, CFIndex(maxLength),
                            toCF(encoding));
}

bool NSString::canBeConvertedToEncoding(NSStringEncoding encoding) const {
  CFStringEncoding cf = toCF(encoding);
  if (!cf::codec::isSupported(cf)) return false;
  cf::codec::EncodeResult r =
      cf::codec::encode(chars_.data(), chars_.size(), cf, 0, false, nullptr, 0);
  return r.consumed == chars_.size();
}

NSUInteger NSString::lengthOfBytesUsingEncoding(NSStringEncoding encoding) const {
  CFStringEncoding cf = toCF(encoding);
  if (!cf::codec::isSupported(cf)) return 0;
  cf::codec::EncodeResult r =
      cf::codec::encode(chars_.data(), chars_.size(), cf, 0, false, nullptr, 0);
  return r.consumed == chars_.size() ? r.written : 0;
}

NSUInteger NSString::maximumLengthOfBytesUsingEncoding(NSStringEncoding encoding) const {
  return cf::codec::maximumSize(chars_.size(), toCF(encoding));
}

const char* NSString::fileSystemRepresentation() const {
  std::string out;
  if (!cf::codec::toUTF8(chars_.data(), chars_.size(), out) || out.find('\0') != std::string::npos)
    NSException::raise_format(NSCharacterConversionException,
                              "-[NSString fileSystemRepresentation]: conversion failed for %@",
                              const_cast<NSString*>(this));
  return autoreleasedCString(std::move(out));
}

bool NSString::getFileSystemRepresentation_maxLength(char* buffer, NSUInteger maxLength) const {
  return CFStringGetFileSystemRepresentation(const_cast<NSString*>(this), buffer,
                                             CFIndex(maxLength));
}

bool NSString::isEqualToString(NSString* other) const {
  return other && (other == this || other->chars_ == chars_);
}

bool NSString::hasPrefix(NSString* prefix) const {
  if (!prefix || prefix->chars_.empty()) return false;  // Cocoa answers NO for ""
  return chars_.size() >= prefix->chars_.size() &&
         chars_.compare(0, prefix->chars_.size(), prefix->chars_) == 0;
}

bool NSString::hasSuffix(NSString* suffix) const {
  if (!suffix || suffix->chars_.empty()) return false;
  size_t n = suffix->chars_.size();
  return chars_.size() >= n && chars_.compare(chars_.size() - n, n, suffix->chars_) == 0;
}

NSComparisonResult NSString::compare(NSString* other) const { return compare_options(other, 0); }

NSComparisonResult NSString::compare_options(NSString* other,
                                             NSStringCompareOptions options) const {
  if (!other) return NSOrderedDescending;
  // NSLiteralSearch is the literal order CF uses without kCFCompareNonliteral; NS
  // compares canonically equivalent text as equal otherwise.
  CFStringCompareFlags flags = options & (NSCaseInsensitiveSearch | NSNumericSearch);
  if (!(options & NSLiteralSearch)) flags |= kCFCompareNonliteral;
  return NSComparisonResult(cf::text::compare(chars_.data(), chars_.size(), other->chars_.data(),
                                              other->chars_.size(), flags));
}

NSComparisonResult NSString::caseInsensitiveCompare(NSString* other) const {
  return compare_options(other, NSCaseInsensitiveSearch);
}

bool NSString::containsString(NSString* other) const {
  return other && cf::text::find(chars_, other->chars_, 0, nullptr) != kCFNotFound;
}

NSString* NSString::stringByAppendingString(NSString* other) const {
  if (!other)
    NSException::raise_format(NSInvalidArgumentException,
                              "*** -[NSString stringByAppendingString:]: nil argument");
  std::u16string out;
  out.reserve(chars_.size() + other->chars_.size());
  out.append(chars_).append(other->chars_);
  return autoreleased(std::move(out));
}

NSString* NSString::stringByAppendingFormat(NSString* format, ...) const {
  std::u16string out = chars_;
  if (format) {
    va_list args;
    va_start(args, format);
    foundation::appendFormatted(out, format->chars_.data(), format->chars_.size(), args);
    va_end(args);
  }
  return autoreleased(std::move(out));
}

NSString* NSString::substringFromIndex(NSUInteger from) const {
  checkIndex("substringFromIndex:", from, chars_.size());
  return autoreleased(chars_.substr(from));
}

NSString* NSString::substringToIndex(NSUInteger to) const {
  checkIndex("substringToIndex:", to, chars_.size());
  return autoreleased(chars_.substr(0, to));
}

NSString* NSString::substringWithRange(NSRange range) const {
  checkRange("substringWithRange:", range, chars_.size());
  return autoreleased(chars_.substr(range.location, range.length));
}

NSString* NSString::stringByReplacingOccurrencesOfString_withString(NSString* target,
                                                                    NSString* replacement) const {
  if (!target || !replacement)
    NSException::raise_format(
        NSInvalidArgumentException,
        "*** -[NSString stringByReplacingOccurrencesOfString:withString:]: nil argument");
  const std::u16string& t = target->chars_;
  if (t.empty()) return autoreleased(chars_);
  std::u16string out;
  size_t pos = 0;
  for (size_t hit; (hit = chars_.find(t, pos)) != std::u16string::npos; pos = hit + t.size())
    out.append(chars_, pos, hit - pos).append(replacement->chars_);
  out.append(chars_, pos, std::u16string::npos);
  return autoreleased(std::move(out));
}

NSString* NSString::lowercaseString() const {
  std::u16string out = chars_;
  cf::text::lowercase(out);
  return autoreleased(std::move(out));
}

NSString* NSString::uppercaseString() const {
  std::u16string out = chars_;
  cf::text::uppercase(out);
  return autoreleased(std::move(out));
}

NSString* NSString::decomposedStringWithCanonicalMapping() const {
  std::u16string out = chars_;
  cf::text::normalize(out, kCFStringNormalizationFormD);
  return autoreleased(std::move(out));
}

NSString* NSString::precomposedStringWithCanonicalMapping() const {
  std::u16string out = chars_;
  cf::text::normalize(out, kCFStringNormalizationFormC);
  return autoreleased(std::move(out));
}

NSString* NSString::decomposedStringWithCompatibilityMapping() const {
  std::u16string out = chars_;
  cf::text::normalize(out, kCFStringNormalizationFormKD);
  return autoreleased(std::move(out));
}

NSString* NSString::precomposedStringWithCompatibilityMapping() const {
  std::u16string out = chars_;
  cf::text::normalize(out, kCFStringNormalizationFormKC);
  return autoreleased(std::move(out));
}

int NSString::intValue() const {
  long long v = parseInteger(chars_);
  return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : int(v));
}

NSInteger NSString::integerValue() const { return NSInteger(parseInteger(chars_)); }

long long NSString::longLongValue() const { return parseInteger(chars_); }

float NSString::floatValue() const { return float(parseDouble(chars_)); }

double NSString::doubleValue() const { return parseDouble(chars_); }

bool NSString::boolValue() const {
  // YES for a leading Y, y, T, t or a non-zero digit, after white space, a sign and zeros.
  size_t i = skipSpace(chars_);
  if (i < chars_.size() && (chars_[i] == u'+' || chars_[i] == u'-')) ++i;
  while (i < chars_.size() && chars_[i] == u'0') ++i;
  if (i >= chars_.size()) return false;
  char16_t c = chars_[i];
  return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

NSMutableString* NSString::mutableCopy() const { return NSMutableString::create(chars_); }

bool NSString::isEqual(const NSObject* other) const {
  if (other == this) return true;
  if (!other || !other->isKindOfClass(NSString::classObject())) return false;
  return static_cast<const NSString*>(other)->chars_ == chars_;
}

NSUInteger NSString::hash() const {
  uint64_t h = 14695981039346656037ULL;  // FNV-1a over the UTF-16 units
  for (char16_t u : chars_) {
    h ^= u;
    h *= 1099511628211ULL;
  }
  return NSUInteger(h);
}

std::string NSString::descriptionText() const { return utf8(); }

std::string NSString::utf8() const {
  return cf::codec::toUTF8Lenient(chars_.data(), chars_.size());
}

// ---- NSMutableString ----

NSMutableString::~NSMutableString() = default;

NSMutableString* NSMutableString::create(std::u16string chars) {
  return objc::make<NSMutableString>(std::move(chars));
}

NSMutableString* NSMutableString::string() {
  return static_cast<NSMutableString*>(create({})->autorelease());
}

NSMutableString* NSMutableString::stringWithCapacity(NSUInteger capacity) {
  return static_cast<NSMutableString*>(alloc()->initWithCapacity(capacity)->autorelease());
}

NSMutableString* NSMutableString::stringWithString(NSString* other) {
  NSMutableString* s = alloc()->initWithString(other);
  return static_cast<NSMutableString*>(s->autorelease());
}

NSMutableString* NSMutableString::stringWithUTF8String(const char* bytes) {
  NSMutableString* s = alloc()->initWithUTF8String(bytes);
  return s ? static_cast<NSMutableString*>(s->autorelease()) : nullptr;
}

NSMutableString* NSMutableString::init() { return this; }

NSMutableString* NSMutableString::initWithCapacity(NSUInteger capacity) {
  // A hint only; huge hints are not honoured up front.
  chars_.reserve(capacity < (1u << 20) ? capacity : (1u << 20));
  return this;
}

NSMutableString* NSMutableString::initWithString(NSString* other) {
  return static_cast<NSMutableString*>(NSString::initWithString(other));
}

NSMutableString* NSMutableString::initWithUTF8String(const char* bytes) {
  return static_cast<NSMutableString*>(NSString::initWithUTF8String(bytes));
}

void NSMutableString::appendString(NSString* other) {
  if (!other)
    NSException::raise_format(NSInvalidArgumentException,
                              "*** -[NSMutableString appendString:]: nil argument");
  chars_.append(other->characters());
}

void NSMutableString::appendFormat(NSString* format, ...) {
  if (!format) return;
  va_list args;
  va_start(args, format);
  foundation::appendFormatted(chars_, format->characters().data(), format->characters().size(),
                              args);
  va_end(args);
}

void NSMutableString::appendCharacters_length(const unichar* chars, NSUInteger length) {
  if (!chars || !length) return;
  size_t base = chars_.size();
  chars_.resize(base + length);
  std::memcpy(chars_.data() + base, chars, length * sizeof(unichar));
}

void NSMutableString::setString(NSString* other) {
  if (other == this) return;
  if (!other)
    chars_.clear();
  else
    chars_ = other->characters();
}

void NSMutableString::insertString_atIndex(NSString* other, NSUInteger index) {
  if (!other)
    NSException::raise_format(NSInvalidArgumentException,
                              "*** -[NSMutableString insertString:atIndex:]: nil argument");
  checkIndex("insertString:atIndex:", index, chars_.size());
  std::u16string inserted = other->characters();  // other may be this string
  chars_.insert(index, inserted);
}

void NSMutableString::deleteCharactersInRange(NSRange range) {
  checkRange("deleteCharactersInRange:", range, chars_.size());
  chars_.erase(range.location, range.length);
}

void NSMutableString::replaceCharactersInRange_withString(NSRange range, NSString* other) {
  if (!other)
    NSException::raise_format(
        NSInvalidArgumentException,
        "*** -[NSMutableString replaceCharactersInRange:withString:]: nil argument");
  checkRange("replaceCharactersInRange:withString:", range, chars_.size());
  std::u16string replacement = other->characters();
  chars_.replace(range.location, range.length, replacement);
}

id NSMutableString::copy() { return NSString::create(chars_); }
