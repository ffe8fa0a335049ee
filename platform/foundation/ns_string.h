// NSString and NSMutableString: immutable and mutable text, UTF-16 inside. The same
// objects are CFStringRef and CFMutableStringRef (corefoundation/cf_string.h).
//
// Class factories return autoreleased objects; alloc()->init... and copy/mutableCopy
// return an object the caller releases. A failing initialiser releases the receiver
// and returns null. Returned C strings (UTF8String and the like) live as long as the
// innermost autorelease pool.
#pragma once

#include <cstdarg>
#include <string>

#include "foundation/ns_geometry.h"
#include "objc/object.h"

class NSArray;
class NSData;
class NSMutableString;

using unichar = unsigned short;

using NSStringEncoding = NSUInteger;
constexpr NSStringEncoding NSASCIIStringEncoding = 1;
constexpr NSStringEncoding NSNEXTSTEPStringEncoding = 2;
constexpr NSStringEncoding NSJapaneseEUCStringEncoding = 3;
constexpr NSStringEncoding NSUTF8StringEncoding = 4;
constexpr NSStringEncoding NSISOLatin1StringEncoding = 5;
constexpr NSStringEncoding NSSymbolStringEncoding = 6;
constexpr NSStringEncoding NSNonLossyASCIIStringEncoding = 7;
constexpr NSStringEncoding NSShiftJISStringEncoding = 8;
constexpr NSStringEncoding NSISOLatin2StringEncoding = 9;
constexpr NSStringEncoding NSUnicodeStringEncoding = 10;
constexpr NSStringEncoding NSWindowsCP1251StringEncoding = 11;
constexpr NSStringEncoding NSWindowsCP1252StringEncoding = 12;
constexpr NSStringEncoding NSWindowsCP1253StringEncoding = 13;
constexpr NSStringEncoding NSWindowsCP1254StringEncoding = 14;
constexpr NSStringEncoding NSWindowsCP1250StringEncoding = 15;
constexpr NSStringEncoding NSISO2022JPStringEncoding = 21;
constexpr NSStringEncoding NSMacOSRomanStringEncoding = 30;
constexpr NSStringEncoding NSUTF16StringEncoding = NSUnicodeStringEncoding;
constexpr NSStringEncoding NSUTF16BigEndianStringEncoding = 0x90000100;
constexpr NSStringEncoding NSUTF16LittleEndianStringEncoding = 0x94000100;
constexpr NSStringEncoding NSUTF32StringEncoding = 0x8C000100;
constexpr NSStringEncoding NSUTF32BigEndianStringEncoding = 0x98000100;
constexpr NSStringEncoding NSUTF32LittleEndianStringEncoding = 0x9C000100;

enum NSComparisonResult : NSInteger {
  NSOrderedAscending = -1,
  NSOrderedSame = 0,
  NSOrderedDescending = 1,
};

using NSStringCompareOptions = NSUInteger;
constexpr NSStringCompareOptions NSCaseInsensitiveSearch = 1;
constexpr NSStringCompareOptions NSLiteralSearch = 2;
constexpr NSStringCompareOptions NSBackwardsSearch = 4;
constexpr NSStringCompareOptions NSAnchoredSearch = 8;
constexpr NSStringCompareOptions NSNumericSearch = 64;

class NSString;
VOQ_EXPORT NSString* CFStringMakeConstantString(const char* cStr);

class VOQ_EXPORT NSString : public NSObject {
  VOQ_DECLARE_CLASS(NSString)
 public:
  // Autoreleased factories; null where the matching initialiser fails.
  static NSString* string();
  static NSString* stringWithString(NSString* other);
  static NSString* stringWithUTF8String(const char* bytes);
  static NSString* stringWithCString_encoding(const char* bytes, NSStringEncoding encoding);
  static NSString* stringWithCharacters_length(const unichar* chars, NSUInteger length);
  // printf conversions plus %@ (the object's description, "(null)" for nil).
  static NSString* stringWithFormat(NSString* format, ...);
  static NSString* stringWithFormat(const char* format, ...);

  NSString* init();
  NSString* initWithString(NSString* other);
  NSString* initWithUTF8String(const char* bytes);
  NSString* initWithCString_encoding(const char* bytes, NSStringEncoding encoding);
  NSString* initWithCharacters_length(const unichar* chars, NSUInteger length);
  // Unicode data may start with a byte-order mark, which is consumed.
  NSString* initWithBytes_length_encoding(const void* bytes, NSUInteger length,
                                          NSStringEncoding encoding);
  NSString* initWithData_encoding(NSData* data, NSStringEncoding encoding);
  NSString* initWithFormat(NSString* format, ...);
  NSString* initWithFormat_arguments(NSString* format, va_list args);

  NSUInteger length() const { return chars_.size(); }
  // Raises NSRangeException for an index past the end.
  unichar characterAtIndex(NSUInteger index) const;
  void getCharacters(unichar* buffer) const;
  void getCharacters_range(unichar* buffer, NSRange range) const;

  // Null when the text cannot be represented (a lone surrogate in UTF-8 and the like).
  const char* UTF8String() const;
  const char* cStringUsingEncoding(NSStringEncoding encoding) const;
  bool getCString_maxLength_encoding(char* buffer, NSUInteger maxLength,
                                     NSStringEncoding encoding) const;
  bool canBeConvertedToEncoding(NSStringEncoding encoding) const;
  NSUInteger lengthOfBytesUsingEncoding(NSStringEncoding encoding) const;  // 0 if impossible
  NSUInteger maximumLengthOfBytesUsingEncoding(NSStringEncoding encoding) const;
  // Unicode encodings start with a byte-order mark (UTF-16 and UTF-32, not UTF-8).
  NSData* dataUsingEncoding(NSStringEncoding encoding) const;
  // With lossy, characters the encoding lacks become '?'.
  NSData* dataUsingEncoding_allowLossyConversion(NSStringEncoding encoding, bool lossy) const;
  // The path as the file system takes it: UTF-8, as file names on this system are
  // stored (no decomposition). Raises NSCharacterConversionException when the text has
  // a lone surrogate or an embedded NUL.
  const char* fileSystemRepresentation() const;
  bool getFileSystemRepresentation_maxLength(char* buffer, NSUInteger maxLength) const;

  bool isEqualToString(NSString* other) const;
  bool hasPrefix(NSString* prefix) const;
  bool hasSuffix(NSString* suffix) const;
  NSComparisonResult compare(NSString* other) const;
  NSComparisonResult compare_options(NSString* other, NSStringCompareOptions options) const;
  NSComparisonResult caseInsensitiveCompare(NSString* other) const;
  bool containsString(NSString* other) const;

  NSString* stringByAppendingString(NSString* other) const;
  NSString* stringByAppendingFormat(NSString* format, ...) const;
  NSString* substringFromIndex(NSUInteger from) const;  // NSRangeException past the end
  NSString* substringToIndex(NSUInteger to) const;
  NSString* substringWithRange(NSRange range) const;
  NSString* stringByReplacingOccurrencesOfString_withString(NSString* target,
                                                            NSString* replacement) const;
  NSArray* componentsSeparatedByString(NSString* separator) const;
  NSString* lowercaseString() const;
  NSString* uppercaseString() const;
  NSString* decomposedStringWithCanonicalMapping() const;
  NSString* precomposedStringWithCanonicalMapping() const;
  NSString* decomposedStringWithCompatibilityMapping() const;
  NSString* precomposedStringWithCompatibilityMapping() const;

  int intValue() const;
  NSInteger integerValue() const;
  long long longLongValue() const;
  float floatValue() const;
  double doubleValue() const;
  bool boolValue() const;

  // Paths, '/' separated.
  NSString* lastPathComponent() const;
  NSString* pathExtension() const;
  NSString* stringByAppendingPathComponent(NSString* component) const;
  NSString* stringByDeletingLastPathComponent() const;
  NSString* stringByDeletingPathExtension() const;
  NSString* stringByAppendingPathExtension(NSString* extension) const;  // null if invalid
  NSArray* pathComponents() const;  // "/" first for absolute paths
  bool isAbsolutePath() const;
  NSString* stringByExpandingTildeInPath() const;

  NSMutableString* mutableCopy() const;
  id copy() override { return retain(); }
  bool isEqual(const NSObject* other) const override;
  NSUInteger hash() const override;
  std::string descriptionText() const override;  // the text itself, in UTF-8

  // For the Core Foundation functions and C++ callers.
  const std::u16string& characters() const { return chars_; }
  // UTF-8, with lone surrogates as U+FFFD.
  std::string utf8() const;
  // A new string (caller releases) of class NSString holding chars.
  static NSString* create(std::u16string chars);
  // The literal behind a CFSTR constant, or null.
  const char* constantCString() const { return constantCString_; }
  bool constantIsASCII() const { return constantIsASCII_; }

 protected:
  NSString() = default;
  explicit NSString(std::u16string chars) : chars_(std::move(chars)) {}
  ~NSString() override;

  std::u16string chars_;

 private:
  friend NSString* CFStringMakeConstantString(const char*);
  const char* constantCString_ = nullptr;
  bool constantIsASCII_ = false;
};

class VOQ_EXPORT NSMutableString : public NSString {
  VOQ_DECLARE_CLASS(NSMutableString)
 public:
  static NSMutableString* string();
  static NSMutableString* stringWithCapacity(NSUInteger capacity);
  static NSMutableString* stringWithString(NSString* other);
  static NSMutableString* stringWithUTF8String(const char* bytes);

  NSMutableString* init();
  NSMutableString* initWithCapacity(NSUInteger capacity);
  NSMutableString* initWithString(NSString* other);
  NSMutableString* initWithUTF8String(const char* bytes);

  void appendString(NSString* other);
  void appendFormat(NSString* format, ...);
  void appendCharacters_length(const unichar* chars, NSUInteger length);
  void setString(NSString* other);
  // NSRangeException for positions past the end.
  void insertString_atIndex(NSString* other, NSUInteger index);
  void deleteCharactersInRange(NSRange range);
  void replaceCharactersInRange_withString(NSRange range, NSString* other);

  id copy() override;  // an immutable copy
  std::u16string& mutableCharacters() { return chars_; }
  static NSMutableString* create(std::u16string chars);

 protected:
  NSMutableString() = default;
  explicit NSMutableString(std::u16string chars) : NSString(std::move(chars)) {}
  ~NSMutableString() override;
};

// A string built from UTF-8 text made by the program (invalid bytes become U+FFFD);
// autoreleased.
VOQ_EXPORT NSString* NSStringFromUTF8(const std::string& text);
