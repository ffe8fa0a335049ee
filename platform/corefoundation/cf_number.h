// CFNumber, CFBoolean and CFNull: the same objects as NSNumber (kCFBooleanTrue and
// kCFBooleanFalse are what numberWithBool gives) and NSNull.
#pragma once

#include "corefoundation/cf_base.h"

class NSNumber;
class NSNull;
using CFNumberRef = NSNumber*;
using CFBooleanRef = NSNumber*;
using CFNullRef = NSNull*;

enum CFNumberType : CFIndex {
  kCFNumberSInt8Type = 1,
  kCFNumberSInt16Type = 2,
  kCFNumberSInt32Type = 3,
  kCFNumberSInt64Type = 4,
  kCFNumberFloat32Type = 5,
  kCFNumberFloat64Type = 6,
  kCFNumberCharType = 7,
  kCFNumberShortType = 8,
  kCFNumberIntType = 9,
  kCFNumberLongType = 10,
  kCFNumberLongLongType = 11,
  kCFNumberFloatType = 12,
  kCFNumberDoubleType = 13,
  kCFNumberCFIndexType = 14,
  kCFNumberNSIntegerType = 15,
  kCFNumberCGFloatType = 16,  // CGFloat is a 32-bit float here
  kCFNumberMaxType = 16,
};

VOQ_EXPORT extern NSNumber* const kCFBooleanTrue;
VOQ_EXPORT extern NSNumber* const kCFBooleanFalse;
VOQ_EXPORT extern NSNull* const kCFNull;

VOQ_EXPORT CFTypeID CFNumberGetTypeID();
VOQ_EXPORT CFTypeID CFBooleanGetTypeID();
VOQ_EXPORT CFTypeID CFNullGetTypeID();

// Null for an unknown type or a null value pointer.
VOQ_EXPORT CFNumberRef CFNumberCreate(CFAllocatorRef alloc, CFNumberType type,
                                      const void* valuePtr);
// The storage type: SInt8, SInt16, SInt32, SInt64, Float32 or Float64.
VOQ_EXPORT CFNumberType CFNumberGetType(CFNumberRef number);
VOQ_EXPORT CFIndex CFNumberGetByteSize(CFNumberRef number);
VOQ_EXPORT Boolean CFNumberIsFloatType(CFNumberRef number);
// Converts into *valuePtr; true when the value was represented exactly.
VOQ_EXPORT Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* valuePtr);
VOQ_EXPORT CFComparisonResult CFNumberCompare(CFNumberRef a, CFNumberRef b, void* context);
VOQ_EXPORT Boolean CFBooleanGetValue(CFBooleanRef boolean);
