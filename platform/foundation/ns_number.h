// NSNumber: a number with the type code Cocoa reports for it (objCType), backed as
// CFNumber is by signed 8/16/32/64-bit, 32/64-bit float and a wide unsigned store:
//   numberWithBool/Char 'c', UnsignedChar/Short 's', UnsignedShort/Int 'i',
//   UnsignedInt/Long/Integer/LongLong 'q' (64-bit build), UnsignedLongLong 'q' up to
//   LLONG_MAX and 'Q' above, Float 'f', Double 'd'.
// numberWithBool gives the kCFBooleanTrue / kCFBooleanFalse constants. Getters convert
// as C does; floating values out of an integer's range saturate, NaN gives 0.
#pragma once

#include <cstdint>

#include "foundation/ns_string.h"
#include "foundation/ns_value.h"

class VOQ_EXPORT NSNumber : public NSValue {
  VOQ_DECLARE_CLASS(NSNumber)
 public:
  static NSNumber* numberWithBool(bool value);
  static NSNumber* numberWithChar(char value);
  static NSNumber* numberWithUnsignedChar(unsigned char value);
  static NSNumber* numberWithShort(short value);
  static NSNumber* numberWithUnsignedShort(unsigned short value);
  static NSNumber* numberWithInt(int value);
  static NSNumber* numberWithUnsignedInt(unsigned int value);
  static NSNumber* numberWithLong(long value);
  static NSNumber* numberWithUnsignedLong(unsigned long value);
  static NSNumber* numberWithInteger(NSInteger value);
  static NSNumber* numberWithUnsignedInteger(NSUInteger value);
  static NSNumber* numberWithLongLong(long long value);
  static NSNumber* numberWithUnsignedLongLong(unsigned long long value);
  static NSNumber* numberWithFloat(float value);
  static NSNumber* numberWithDouble(double value);

  bool boolValue() const;
  char charValue() const;
  unsigned char unsignedCharValue() const;
  short shortValue() const;
  unsigned short unsignedShortValue() const;
  int intValue() const;
  unsigned int unsignedIntValue() const;
  long longValue() const;
  unsigned long unsignedLongValue() const;
  NSInteger integerValue() const;
  NSUInteger unsignedIntegerValue() const;
  long long longLongValue() const;
  unsigned long long unsignedLongLongValue() const;
  float floatValue() const;
  double doubleValue() const;
  NSString* stringValue() const;

  NSComparisonResult compare(NSNumber* other) const;  // by value, across types
  bool isEqualToNumber(NSNumber* other) const;

  const char* objCType() const override { return code_; }
  void getValue(void* buffer) const override;  // in the objCType's C type
  bool isEqual(const NSObject* other) const override;
  NSUInteger hash() const override;
  std::string descriptionText() const override;

  bool isFloat() const { return code_[0] == 'f' || code_[0] == 'd'; }

  // A new number (caller releases). createSigned takes any integer code a subclass may
  // report (c C s S i I l L q Q), for numbers the factories do not make, such as a
  // small value of type 'Q'; the bits of value are kept.
  static NSNumber* createSigned(char code, long long value);
  static NSNumber* createUnsigned(unsigned long long value);  // 'q' or 'Q'
  static NSNumber* createFloat(char code, double value);      // 'f' or 'd'

 protected:
  NSNumber() = default;
  ~NSNumber() override;

  char code_[2] = {'i', 0};
  union {
    long long i;
    unsigned long long u;
    double d;
  } v_{0};
};

// The class of kCFBooleanTrue / kCFBooleanFalse: an NSNumber of type 'c' whose Core
// Foundation type is CFBoolean.
class VOQ_EXPORT NSCFBoolean : public NSNumber {
  VOQ_DECLARE_CLASS(NSCFBoolean)
 public:
  // The two immortal constants.
  static NSNumber* value(bool b);
  std::string descriptionText() const override { return v_.i ? "1" : "0"; }

 protected:
  NSCFBoolean() = default;
  ~NSCFBoolean() override;

 private:
  static NSCFBoolean* makeConstant(bool b);
};
