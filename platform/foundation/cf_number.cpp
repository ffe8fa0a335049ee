/*
 * Converts between C numbers in caller memory and NSNumber objects. CFNumberCreate picks a storage
 * code from the requested type, and CFNumberGetType maps that code back, so several C types come
 * back as one. CFNumberGetValue goes through convert(), which reports whether the value survived
 * exactly. The shared boolean and null constants are set up here as well.
 */
#include "corefoundation/cf_number.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "foundation/ns_null.h"
#include "foundation/ns_number.h"

NSNumber* const kCFBooleanTrue = NSCFBoolean::value(true);
NSNumber* const kCFBooleanFalse = NSCFBoolean::value(false);
NSNull* const kCFNull = NSNull::null();

CFTypeID CFNumberGetTypeID() { return cf::kNumberTypeID; }
CFTypeID CFBooleanGetTypeID() { return cf::kBooleanTypeID; }
CFTypeID CFNullGetTypeID() { return cf::kNullTypeID; }

namespace {

// Copying the bytes means the caller's pointer need not be aligned for T. store() does the same
// for writing.
template <class T>
T load(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
void store(void* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// Writes the number as T; true when T holds it exactly.
template <class T>
bool convert(CFNumberRef n, void* out) {
  // The nearest T is stored even when false is returned: the integer 16777217 read as float stores
  // 16777216. The integer comparisons use long double because double could round the original as
  // well and hide the loss.
  if constexpr (std::is_floating_point_v<T>) {
    double d = n->doubleValue();
    T v = T(d);
    store(out, v);
    if (n->isFloat()) return std::isnan(d) || double(v) == d;
    return n->objCType()[0] == 'Q' ? (long double)v == (long double)n->unsignedLongLongValue()
                                   : (long double)v == (long double)n->longLongValue();
  } else {
    if (n->isFloat()) {
      double d = n->doubleValue();
      T v = 0;
      if (!std::isnan(d)) {
        constexpr T lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
        // Clamped before the cast, since casting a double outside T's range is undefined. As
        // signed char, 300.0 stores 127 and -200.0 stores -128; as int, 3.7 stores 3. All three
        // return false, and NaN stores 0 and returns false.
        v = d <= double(lo) ? lo : (d >= double(hi) ? hi : T(d));
      }
      store(out, v);
      return !std::isnan(d) && static_cast<long double>(v) == static_cast<long double>(d);
    }
    if (n->objCType()[0] == 'Q') {  // above every signed 64-bit value
      // The low bits are kept, so 2^63 + 5 read as int stores 5. The integer types used with this
      // template are signed, so none can hold such a value.
      store(out, static_cast<T>(n->unsignedLongLongValue()));
      return false;
    }
    long long wide = n->longLongValue();
    // Integers wrap here where floating values clamp: 300 read as signed char stores 44 (300 -
    // 256), and comparing it with the original returns false.
    T v = static_cast<T>(wide);
    store(out, v);
    return static_cast<long long>(v) == wide;
  }
}

}  // namespace

// valuePtr must point to a value of exactly the type named, since that decides how many bytes are
// read. An unknown type gives null.
CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* valuePtr) {
  if (!valuePtr) return nullptr;
  switch (type) {
    case kCFNumberSInt8Type:
    case kCFNumberCharType:
      return NSNumber::createSigned('c', load<signed char>(valuePtr));
    case kCFNumberSInt16Type:
    case kCFNumberShortType:
      return NSNumber::createSigned('s', load<short>(valuePtr));
    case kCFNumberSInt32Type:
    case kCFNumberIntType:
      return NSNumber::createSigned('i', load<int>(valuePtr));
    case kCFNumberSInt64Type:
    case kCFNumberLongLongType:
      return NSNumber::createSigned('q', load<long long>(valuePtr));
    case kCFNumberLongType:
      // long, CFIndex and NSInteger are stored as 'q' like long long, so CFNumberGetType later
      // answers kCFNumberSInt64Type for them.
      return NSNumber::createSigned('q', load<long>(valuePtr));
    case kCFNumberCFIndexType:
      return NSNumber::createSigned('q', load<CFIndex>(valuePtr));
    case kCFNumberNSIntegerType:
      return NSNumber::createSigned('q', load<NSInteger>(valuePtr));
    case kCFNumberFloat32Type:
    case kCFNumberFloatType:
    // CGFloat is handled as a 4-byte float here and in CFNumberGetValue; passing a double would be
    // misread.
    case kCFNumberCGFloatType:
      return NSNumber::createFloat('f', load<float>(valuePtr));
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType:
      return NSNumber::createFloat('d', load<double>(valuePtr));
    default:
      return nullptr;
  }
}

CFNumberType CFNumberGetType(CFNumberRef number) {
  if (!number) return kCFNumberSInt32Type;
  switch (number->objCType()[0]) {
    case 'c':
      return kCFNumberSInt8Type;
    case 's':
      return kCFNumberSInt16Type;
    case 'i':
      return kCFNumberSInt32Type;
    case 'f':
      return kCFNumberFloat32Type;
    case 'd':
      return kCFNumberFloat64Type;
    default:
      return kCFNumberSInt64Type;
  }
}

// Follows the stored type and not the one given at creation. A null number counts as SInt32 and
// gives 4.
CFIndex CFNumberGetByteSize(CFNumberRef number) {
  switch (CFNumberGetType(number)) {
    case kCFNumberSInt8Type:
      return 1;
    case kCFNumberSInt16Type:
      return 2;
    case kCFNumberSInt32Type:
    case kCFNumberFloat32Type:
      return 4;
    default:
      return 8;
  }
}

Boolean CFNumberIsFloatType(CFNumberRef number) { return number && number->isFloat(); }

// valuePtr needs room for the requested type. False after a conversion still leaves an approximate
// value there, but a null argument or unknown type writes nothing.
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* valuePtr) {
  if (!number || !valuePtr) return false;
  switch (type) {
    case kCFNumberSInt8Type:
    case kCFNumberCharType:
      return convert<signed char>(number, valuePtr);
    case kCFNumberSInt16Type:
    case kCFNumberShortType:
      return convert<short>(number, valuePtr);
    case kCFNumberSInt32Type:
    case kCFNumberIntType:
      return convert<int>(number, valuePtr);
    case kCFNumberSInt64Type:
    case kCFNumberLongLongType:
      return convert<long long>(number, valuePtr);
    case kCFNumberLongType:
      return convert<long>(number, valuePtr);
    case kCFNumberCFIndexType:
      return convert<CFIndex>(number, valuePtr);
    case kCFNumberNSIntegerType:
      return convert<NSInteger>(number, valuePtr);
    case kCFNumberFloat32Type:
    case kCFNumberFloatType:
    case kCFNumberCGFloatType:
      return convert<float>(number, valuePtr);
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType:
      return convert<double>(number, valuePtr);
    default:
      return false;
  }
}

CFComparisonResult CFNumberCompare(CFNumberRef a, CFNumberRef b, void*) {
  // Null sorts before any number, and two nulls are equal.
  if (!a || !b) return a ? kCFCompareGreaterThan : (b ? kCFCompareLessThan : kCFCompareEqualTo);
  return CFComparisonResult(a->compare(b));
}

Boolean CFBooleanGetValue(CFBooleanRef boolean) { return boolean && boolean->boolValue(); }
