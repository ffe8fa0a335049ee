// The NSString methods that make or take data and arrays, and CFString's external
// representation.
#include <string>

#include "corefoundation/cf_data.h"
#include "corefoundation/cf_string.h"
#include "corefoundation/string_codec.h"
#include "foundation/ns_array.h"
#include "foundation/ns_data.h"
#include "foundation/ns_string.h"

namespace {

bool hasBOMForm(CFStringEncoding encoding) {
  return encoding == kCFStringEncodingUTF16 || encoding == kCFStringEncodingUTF32;
}

// The bytes of chars in encoding (a BOM when external); null when a character does not
// convert and lossByte is 0, or the encoding is not supported.
NSData* encoded(const std::u16string& chars, CFStringEncoding encoding, uint8_t lossByte,
                bool external) {
  if (!cf::codec::isSupported(encoding)) return nullptr;
  size_t capacity = cf::codec::maximumSize(chars.size(), encoding) + 4;
  if (capacity == 4 && !chars.empty()) return nullptr;
  std::vector<uint8_t> bytes(capacity);
  cf::codec::EncodeResult r = cf::codec::encode(chars.data(), chars.size(), encoding, lossByte,
                                                external, bytes.data(), capacity);
  if (r.consumed != chars.size()) return nullptr;
  return NSData::create(bytes.data(), r.written);
}

NSString* autoreleased(std::u16string chars) {
  return static_cast<NSString*>(NSString::create(std::move(chars))->autorelease());
}

}  // namespace

CFDataRef CFStringCreateExternalRepresentation(CFAllocatorRef, CFStringRef str,
                                               CFStringEncoding encoding, UInt8 lossByte) {
  if (!str) return nullptr;
  return encoded(str->characters(), encoding, lossByte, true);
}

CFStringRef CFStringCreateFromExternalRepresentation(CFAllocatorRef, CFDataRef data,
                                                     CFStringEncoding encoding) {
  if (!data) return nullptr;
  return CFStringCreateWithBytes(nullptr, static_cast<const UInt8*>(data->bytes()),
                                 CFIndex(data->length()), encoding, true);
}

NSString* NSString::initWithData_encoding(NSData* data, NSStringEncoding encoding) {
  if (!data) {
    release();
    return nullptr;
  }
  return initWithBytes_length_encoding(data->bytes(), data->length(), encoding);
}

NSData* NSString::dataUsingEncoding(NSStringEncoding encoding) const {
  return dataUsingEncoding_allowLossyConversion(encoding, false);
}

NSData* NSString::dataUsingEncoding_allowLossyConversion(NSStringEncoding encoding,
                                                         bool lossy) const {
  CFStringEncoding cf = CFStringConvertNSStringEncodingToEncoding(encoding);
  NSData* d = encoded(chars_, cf, lossy ? '?' : 0, hasBOMForm(cf));
  return d ? static_cast<NSData*>(d->autorelease()) : nullptr;
}

NSArray* NSString::componentsSeparatedByString(NSString* separator) const {
  NSMutableArray* parts = NSMutableArray::array();
  const std::u16string sep = separator ? separator->characters() : std::u16string();
  if (sep.empty()) {
    parts->addObject(autoreleased(chars_));
    return parts;
  }
  size_t pos = 0;
  for (size_t hit; (hit = chars_.find(sep, pos)) != std::u16string::npos; pos = hit + sep.size())
    parts->addObject(autoreleased(chars_.substr(pos, hit - pos)));
  parts->addObject(autoreleased(chars_.substr(pos)));
  return parts;
}

NSArray* NSString::pathComponents() const {
  NSMutableArray* parts = NSMutableArray::array();
  size_t i = 0;
  if (!chars_.empty() && chars_[0] == u'/') {
    parts->addObject(autoreleased(u"/"));
    while (i < chars_.size() && chars_[i] == u'/') ++i;
  }
  while (i < chars_.size()) {
    size_t end = chars_.find(u'/', i);
    if (end == std::u16string::npos) end = chars_.size();
    parts->addObject(autoreleased(chars_.substr(i, end - i)));
    i = end;
    if (i < chars_.size()) {
      while (i < chars_.size() && chars_[i] == u'/') ++i;
      if (i == chars_.size()) parts->addObject(autoreleased(u"/"));  // a trailing slash
    }
  }
  return parts;
}
