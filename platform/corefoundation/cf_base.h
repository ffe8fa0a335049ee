// Core Foundation's base: types, allocators, and the polymorphic functions that work
// on every object. Core Foundation objects are NSObjects (toll-free bridging):
// CFTypeRef is a `const void*` to an NSObject, CFRetain is retain, CFRelease release.
// Every bridged class is single inheritance from NSObject, so the object's address
// is the NSObject's address.
#pragma once

#include <cstdint>

#include "objc/object.h"

using CFTypeRef = const void*;
using CFIndex = long;
using CFOptionFlags = unsigned long;
using CFHashCode = unsigned long;
using CFTypeID = unsigned long;
using Boolean = unsigned char;
using UInt8 = uint8_t;
using UInt16 = uint16_t;
using UInt32 = uint32_t;
using SInt32 = int32_t;
using UniChar = unsigned short;

constexpr CFIndex kCFNotFound = -1;

struct CFRange {
  CFIndex location = 0;
  CFIndex length = 0;
};
constexpr CFRange CFRangeMake(CFIndex location, CFIndex length) { return {location, length}; }

enum CFComparisonResult : CFIndex {
  kCFCompareLessThan = -1,
  kCFCompareEqualTo = 0,
  kCFCompareGreaterThan = 1,
};

// Allocators are tags: memory always comes from the C++ heap. kCFAllocatorNull as a
// deallocator means "do not free" (CFDataCreateWithBytesNoCopy).
struct CFAllocatorTag {
  const char* name;
};
using CFAllocatorRef = const CFAllocatorTag*;
VOQ_EXPORT extern const CFAllocatorRef kCFAllocatorDefault;  // null, as in CF
VOQ_EXPORT extern const CFAllocatorRef kCFAllocatorSystemDefault;
VOQ_EXPORT extern const CFAllocatorRef kCFAllocatorMalloc;
VOQ_EXPORT extern const CFAllocatorRef kCFAllocatorMallocZone;
VOQ_EXPORT extern const CFAllocatorRef kCFAllocatorNull;

class NSString;
using CFStringRef = NSString*;

// CFRetain/CFRelease of null do nothing (CF would crash).
VOQ_EXPORT CFTypeRef CFRetain(CFTypeRef object);
VOQ_EXPORT void CFRelease(CFTypeRef object);
VOQ_EXPORT CFTypeRef CFAutorelease(CFTypeRef object);
VOQ_EXPORT CFIndex CFGetRetainCount(CFTypeRef object);
// The type ID of the nearest class in the object's chain that has one; 0 for objects
// that are not Core Foundation objects.
VOQ_EXPORT CFTypeID CFGetTypeID(CFTypeRef object);
VOQ_EXPORT Boolean CFEqual(CFTypeRef a, CFTypeRef b);
VOQ_EXPORT CFHashCode CFHash(CFTypeRef object);
// A new string (caller releases) describing the object.
VOQ_EXPORT CFStringRef CFCopyDescription(CFTypeRef object);
// The name of the object's class, e.g. "NSString"; a new string.
VOQ_EXPORT CFStringRef CFCopyTypeIDDescription(CFTypeID typeID);
VOQ_EXPORT CFAllocatorRef CFGetAllocator(CFTypeRef object);

namespace cf {

// The object behind a CFTypeRef (null stays null).
inline NSObject* object(CFTypeRef ref) { return static_cast<NSObject*>(const_cast<void*>(ref)); }

// A fresh type ID for a class registered at run time (Core Graphics and the like).
VOQ_EXPORT CFTypeID newTypeID();
// Makes cls a Core Foundation type: gives it the type ID and lets its instances answer
// _cfTypeID, by which bridged objects are recognised.
VOQ_EXPORT void registerType(Class cls, CFTypeID typeID);
// The class that owns a type ID, or null.
VOQ_EXPORT Class classForTypeID(CFTypeID typeID);

// Fixed type IDs of the bridged Foundation classes.
constexpr CFTypeID kNullTypeID = 16;
constexpr CFTypeID kStringTypeID = 7;
constexpr CFTypeID kDictionaryTypeID = 18;
constexpr CFTypeID kArrayTypeID = 19;
constexpr CFTypeID kDataTypeID = 20;
constexpr CFTypeID kBooleanTypeID = 21;
constexpr CFTypeID kNumberTypeID = 22;

}  // namespace cf

// VOQ_DEFINE_CLASS for a class that is also a Core Foundation type.
#define VOQ_DEFINE_CF_CLASS(Name, Super, typeIDExpr, ...)           \
  Class Name::classObject() {                                       \
    static Class cls = [] {                                         \
      Class c = ::objc::registerClass(#Name, Super::classObject()); \
      c->addNativeMethods({__VA_ARGS__});                           \
      ::cf::registerType(c, (typeIDExpr));                          \
      return c;                                                     \
    }();                                                            \
    return cls;                                                     \
  }                                                                 \
  [[maybe_unused]] static const Class voqClassAtLoad_##Name = Name::classObject();
