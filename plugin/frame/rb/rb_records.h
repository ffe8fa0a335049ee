// The class-definition records the plug-in hands to the host, in the layout of record
// versions 10 to 13. Each field is one pointer-width word; a list is a pointer to the
// first of a run of records followed by its count. The legacy layout (version 9) is
// made from these by the class registration.
#pragma once

#include <bit>
#include <cstddef>

#include "frame/rb/rb_types.h"

// A getter or setter of all ones makes the host read or write the instance-data field
// at the byte offset held in the property's parameter word.
inline const REALproc kDirectFieldAccess = std::bit_cast<REALproc>(~RBWord{0});

// Flag bits of classes, properties and methods.
constexpr RBWord kFlagConsole = 0x4;   // usable in console applications
constexpr RBWord kFlagConsole2 = 0x8;  // the host's second console bit
constexpr RBWord kFlagProperty = 0x2;  // set on every property, passed on unchanged
constexpr RBWord kFlagDefaultConstructor = 0x80;
constexpr RBWord kFlagDeferredConsole = 0x40000;   // becomes 0x4 on hosts from 2010.029 on
constexpr RBWord kFlagDeferredConsole2 = 0x80000;  // becomes 0x8 likewise
constexpr RBWord kDeferredFlags = kFlagDeferredConsole | kFlagDeferredConsole2;

// The version the records are prepared for; registration writes the one in use.
constexpr RBWord kPreparedRecordVersion = 13;

struct REALproperty {
  const char* group = nullptr;
  const char* name = nullptr;
  const char* type = nullptr;
  RBWord flags = 0;
  REALproc getter = nullptr;  // called as (object, param) unless kDirectFieldAccess
  REALproc setter = nullptr;  // called as (object, param, value) unless kDirectFieldAccess
  RBWord param = 0;
  REALproc editor = nullptr;
  RBWord enumCount = 0;
  void* enumEntries = nullptr;
  void* attributes = nullptr;
  RBWord attributeCount = 0;
};

struct REALmethodDefinition {
  REALproc function = nullptr;
  REALproc setter = nullptr;  // for a method that can also be assigned to
  const char* declaration = nullptr;
  RBWord flags = 0;
  void* attributes = nullptr;
  RBWord attributeCount = 0;
};

struct REALevent {
  const char* declaration = nullptr;
  RBWord forSystemUse = 0;
  void* attributes = nullptr;
  RBWord attributeCount = 0;
};

struct REALeventInstance {
  const char* name = nullptr;
  REALproc implementation = nullptr;
};

struct REALconstant {
  const char* declaration = nullptr;  // "Name=value" or "Name = value"
  RBWord reserved = 0;
  RBWord flags = 0;
  void* attributes = nullptr;
  RBWord attributeCount = 0;
};

struct REALclassDefinition {
  RBWord version = 0;
  const char* name = nullptr;
  const char* superName = nullptr;
  RBWord dataSize = 0;
  RBWord forSystemUse = 0;  // the host writes the instance-data offset here
  void (*constructor)(REALobject) = nullptr;
  void (*destructor)(REALobject) = nullptr;
  REALproperty* properties = nullptr;
  RBWord propertyCount = 0;
  REALmethodDefinition* methods = nullptr;
  RBWord methodCount = 0;
  REALevent* events = nullptr;
  RBWord eventCount = 0;
  REALeventInstance* eventInstances = nullptr;
  RBWord eventInstanceCount = 0;
  const char* interfaces = nullptr;
  void* bindDescriptions = nullptr;
  RBWord bindDescriptionCount = 0;
  REALconstant* constants = nullptr;
  RBWord constantCount = 0;
  RBWord flags = 0;
  REALproperty* sharedProperties = nullptr;
  RBWord sharedPropertyCount = 0;
  REALmethodDefinition* sharedMethods = nullptr;
  RBWord sharedMethodCount = 0;
  RBWord reserved[4] = {};
};

// Word counts of the two layouts.
constexpr size_t kClassRecordWords = 29;
constexpr size_t kPropertyRecordWords = 12;
constexpr size_t kMethodRecordWords = 6;
constexpr size_t kEventRecordWords = 4;
constexpr size_t kConstantRecordWords = 5;
constexpr size_t kLegacyClassRecordWords = 25;
constexpr size_t kLegacyPropertyRecordWords = 10;
constexpr size_t kLegacyMethodRecordWords = 4;
constexpr size_t kLegacyEventRecordWords = 2;
constexpr size_t kLegacyConstantRecordWords = 3;

static_assert(sizeof(REALclassDefinition) == kClassRecordWords * sizeof(RBWord));
static_assert(sizeof(REALproperty) == kPropertyRecordWords * sizeof(RBWord));
static_assert(sizeof(REALmethodDefinition) == kMethodRecordWords * sizeof(RBWord));
static_assert(sizeof(REALevent) == kEventRecordWords * sizeof(RBWord));
static_assert(sizeof(REALconstant) == kConstantRecordWords * sizeof(RBWord));

// A host function of any signature as a record word.
template <class F>
REALproc proc(F* function) {
  return reinterpret_cast<REALproc>(function);
}

// The instance data of `cls` inside a host object: at the offset the host wrote into
// the class record at registration.
template <class T>
T* ClassData(REALobject object, const REALclassDefinition& cls) {
  return reinterpret_cast<T*>(reinterpret_cast<char*>(object) + cls.forSystemUse);
}
