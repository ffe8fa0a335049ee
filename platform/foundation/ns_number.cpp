#include "foundation/ns_number.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "corefoundation/cf_base.h"

VOQ_DEFINE_CF_CLASS(NSNumber, NSValue, cf::kNumberTypeID, "boolValue", "charValue",
                    "unsignedCharValue", "shortValue", "unsignedShortValue", "intValue",
                    "unsignedIntValue", "longValue", "unsignedLongValue", "integerValue",
                    "unsignedIntegerValue", "longLongValue", "unsignedLongLongValue", "floatValue",
                    "doubleValue", "stringValue", "compare:", "isEqualToNumber:")

VOQ_DEFINE_CF_CLASS(NSCFBoolean, NSNumber, cf::kBooleanTypeID)

namespace {

[[maybe_unused]] const bool registerClassMethods = [] {
  NSNumber::classObject()->addNativeClassMethods(
      {"numberWithBool:", "numberWithChar:", "numberWithUnsignedChar:", "numberWithShort:",
       "numberWithUnsignedShort:", "numberWithInt:", "numberWithUnsignedInt:", "numberWithLong:",
       "numberWithUnsignedLong:", "numberWithInteger:", "numberWithUnsignedInteger:",
       "numberWithLongLong:", "numberWithUnsignedLongLong:", "numberWithFloat:",
       "numberWithDouble:"});
  return true;
}();

NSNumber* autoreleased(NSNumber* n) { return static_cast<NSNumber*>(n->autorelease()); }

// Floating point to a signed integer type without undefined behaviour.
template <class T>
T saturate(double d) {
  if (std::isnan(d)) return 0;
  constexpr T lo = std::numeric_limits<T>::min();
  constexpr T hi = std::numeric_limits<T>::max();
  if (d <= double(lo)) return lo;
  if (d >= double(hi)) return hi;
  return T(d);
}

}  // namespace

// ---- NSNumber ----

NSNumber::~NSNumber() = default;

NSNumber* NSNumber::createSigned(char code, long long value) {
  NSNumber* n = objc::make<NSNumber>();
  n->code_[0] = code;
  n->v_.i = value;
  return n;
}

NSNumber* NSNumber::createUnsigned(unsigned long long value) {
  NSNumber* n = objc::make<NSNumber>();
  n->code_[0] = value > static_cast<unsigned long long>(LLONG_MAX) ? 'Q' : 'q';
  n->v_.u = value;
  return n;
}

NSNumber* NSNumber::createFloat(char code, double value) {
  NSNumber* n = objc::make<NSNumber>();
  n->code_[0] = code;
  n->v_.d = value;
  return n;
}

NSNumber* NSNumber::numberWithBool(bool value) { return NSCFBoolean::value(value); }
NSNumber* NSNumber::numberWithChar(char value) {
  return autoreleased(createSigned('c', static_cast<signed char>(value)));
}
NSNumber* NSNumber::numberWithUnsignedChar(unsigned char value) {
  return autoreleased(createSigned('s', value));
}
NSNumber* NSNumber::numberWithShort(short value) { return autoreleased(createSigned('s', value)); }
NSNumber* NSNumber::numberWithUnsignedShort(unsigned short value) {
  return autoreleased(createSigned('i', value));
}
NSNumber* NSNumber::numberWithInt(int value) { return autoreleased(createSigned('i', value)); }
NSNumber* NSNumber::numberWithUnsignedInt(unsigned int value) {
  return autoreleased(createSigned('q', value));
}
NSNumber* NSNumber::numberWithLong(long value) { return autoreleased(createSigned('q', value)); }
NSNumber* NSNumber::numberWithUnsignedLong(unsigned long value) {
  return autoreleased(createUnsigned(value));
}
NSNumber* NSNumber::numberWithInteger(NSInteger value) {
  return autoreleased(createSigned('q', value));
}
NSNumber* NSNumber::numberWithUnsignedInteger(NSUInteger value) {
  return autoreleased(createUnsigned(value));
}
NSNumber* NSNumber::numberWithLongLong(long long value) {
  return autoreleased(createSigned('q', value));
}
NSNumber* NSNumber::numberWithUnsignedLongLong(unsigned long long value) {
  return autoreleased(createUnsigned(value));
}
NSNumber* NSNumber::numberWithFloat(float value) { return autoreleased(createFloat('f', value)); }
NSNumber* NSNumber::numberWithDouble(double value) { return autoreleased(createFloat('d', value)); }

bool NSNumber::boolValue() const { return isFloat() ? v_.d != 0 : v_.u != 0; }

long long NSNumber::longLongValue() const {
  return isFloat() ? saturate<long long>(v_.d) : v_.i;  // a 'Q' value wraps, as in C
}

unsigned long long NSNumber::unsignedLongLongValue() const {
  if (!isFloat()) return v_.u;
  if (v_.d >= 9223372036854775808.0)
    return v_.d >= 18446744073709551616.0 ? ULLONG_MAX : static_cast<unsigned long long>(v_.d);
  return static_cast<unsigned long long>(saturate<long long>(v_.d));
}

char NSNumber::charValue() const { return static_cast<char>(longLongValue()); }
unsigned char NSNumber::unsignedCharValue() const {
  return static_cast<unsigned char>(longLongValue());
}
short NSNumber::shortValue() const { return static_cast<short>(longLongValue()); }
unsigned short NSNumber::unsignedShortValue() const {
  return static_cast<unsigned short>(longLongValue());
}
int NSNumber::intValue() const { return isFloat() ? saturate<int>(v_.d) : static_cast<int>(v_.i); }
unsigned int NSNumber::unsignedIntValue() const {
  return static_cast<unsigned int>(longLongValue());
}
long NSNumber::longValue() const { return static_cast<long>(longLongValue()); }
unsigned long NSNumber::unsignedLongValue() const {
  return static_cast<unsigned long>(unsignedLongLongValue());
}
NSInteger NSNumber::integerValue() const { return NSInteger(longLongValue()); }
NSUInteger NSNumber::unsignedIntegerValue() const { return NSUInteger(unsignedLongLongValue()); }

float NSNumber::floatValue() const { return float(doubleValue()); }

double NSNumber::doubleValue() const {
  if (isFloat()) return v_.d;
  return code_[0] == 'Q' ? double(v_.u) : double(v_.i);
}

NSString* NSNumber::stringValue() const { return NSStringFromUTF8(descriptionText()); }

NSComparisonResult NSNumber::compare(NSNumber* other) const {
  if (!other) return NSOrderedDescending;
  if (isFloat() || other->isFloat()) {
    double a = doubleValue(), b = other->doubleValue();
    if (a < b) return NSOrderedAscending;
    if (a > b) return NSOrderedDescending;
    if (a == b) return NSOrderedSame;
    // NaN sorts below every number and equals itself.
    bool aNaN = std::isnan(a), bNaN = std::isnan(b);
    return aNaN == bNaN ? NSOrderedSame : (aNaN ? NSOrderedAscending : NSOrderedDescending);
  }
  bool aUnsigned = code_[0] == 'Q', bUnsigned = other->code_[0] == 'Q';
  if (aUnsigned || bUnsigned) {
    // A negative signed value is below every unsigned one; otherwise compare unsigned.
    if (!aUnsigned && v_.i < 0) return NSOrderedAscending;
    if (!bUnsigned && other->v_.i < 0) return NSOrderedDescending;
    unsigned long long a = v_.u, b = other->v_.u;
    return a < b ? NSOrderedAscending : (a > b ? NSOrderedDescending : NSOrderedSame);
  }
  return v_.i < other->v_.i ? NSOrderedAscending
                            : (v_.i > other->v_.i ? NSOrderedDescending : NSOrderedSame);
}

bool NSNumber::isEqualToNumber(NSNumber* other) const {
  return other && compare(other) == NSOrderedSame;
}

void NSNumber::getValue(void* buffer) const {
  if (!buffer) return;
  switch (code_[0]) {
    case 'c': {
      signed char c = static_cast<signed char>(v_.i);
      std::memcpy(buffer, &c, 1);
      break;
    }
    case 's': {
      short s = static_cast<short>(v_.i);
      std::memcpy(buffer, &s, 2);
      break;
    }
    case 'i': {
      int i = static_cast<int>(v_.i);
      std::memcpy(buffer, &i, 4);
      break;
    }
    case 'f': {
      float f = float(v_.d);
      std::memcpy(buffer, &f, 4);
      break;
    }
    default:
      std::memcpy(buffer, &v_, 8);
      break;  // q, Q, d
  }
}

bool NSNumber::isEqual(const NSObject* other) const {
  if (other == this) return true;
  if (!other || !other->isKindOfClass(NSNumber::classObject())) return false;
  return isEqualToNumber(static_cast<NSNumber*>(const_cast<NSObject*>(other)));
}

NSUInteger NSNumber::hash() const {
  // Equal numbers hash alike across types: integral values hash as their integer.
  if (!isFloat()) return NSUInteger(v_.u);
  double d = v_.d;
  if (d == std::floor(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
    return NSUInteger(static_cast<long long>(d));
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return NSUInteger(bits * 0x9E3779B97F4A7C15ULL);
}

std::string NSNumber::descriptionText() const {
  char buffer[64];
  switch (code_[0]) {
    case 'f':
      std::snprintf(buffer, sizeof buffer, "%.7g", v_.d);
      break;
    case 'd':
      std::snprintf(buffer, sizeof buffer, "%.16g", v_.d);
      break;
    case 'Q':
      std::snprintf(buffer, sizeof buffer, "%llu", v_.u);
      break;
    default:
      std::snprintf(buffer, sizeof buffer, "%lld", v_.i);
      break;
  }
  return buffer;
}

// ---- NSCFBoolean ----

NSCFBoolean::~NSCFBoolean() = default;

NSCFBoolean* NSCFBoolean::makeConstant(bool b) {
  NSCFBoolean* n = objc::make<NSCFBoolean>();
  n->code_[0] = 'c';
  n->v_.i = b ? 1 : 0;
  objc::makeImmortal(n);
  return n;
}

NSNumber* NSCFBoolean::value(bool b) {
  static NSCFBoolean* const falseValue = makeConstant(false);
  static NSCFBoolean* const trueValue = makeConstant(true);
  return b ? trueValue : falseValue;
}
