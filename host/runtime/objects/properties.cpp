// Property access by name, for the tests and for the REALGetPropValue* and
// REALSetPropValue* entry points.
#include <cstring>

#include "host/runtime/host_modules.h"
#include "host/runtime/objects/property_access.h"
#include "host/runtime/runtime.h"

namespace voqhost {

namespace {

size_t width(CType t) {
  switch (t) {
    case CType::Int8:
    case CType::UInt8:
    case CType::Bool:
      return 1;
    case CType::Int16:
    case CType::UInt16:
      return 2;
    case CType::Int32:
    case CType::UInt32:
    case CType::Float:
      return 4;
    default:
      return 8;
  }
}

char* field(REALobjectStruct* obj, const PropertyDef& p) {
  return static_cast<char*>(runtime()->instanceData(obj, p.owner)) + p.param;
}

RawValue readField(REALobjectStruct* obj, const PropertyDef& p) {
  CType t = p.type.cType();
  const char* f = field(obj, p);
  RawValue v;
  v.type = t;
  switch (t) {
    case CType::Float: {
      float x;
      std::memcpy(&x, f, sizeof x);
      v.d = x;
      break;
    }
    case CType::Double:
      std::memcpy(&v.d, f, sizeof v.d);
      break;
    case CType::String:
    case CType::Object:
    case CType::Pointer:
      std::memcpy(&v.p, f, sizeof v.p);
      if (t == CType::String)
        runtime()->lockString(static_cast<REALstringStruct*>(v.p), "property");
      if (t == CType::Object)
        runtime()->lockObject(static_cast<REALobjectStruct*>(v.p), "property");
      break;
    default: {
      uint64_t bits = 0;
      std::memcpy(&bits, f, width(t));  // little-endian: the low bytes
      v.i = normalizeInteger(t, static_cast<int64_t>(bits));
      break;
    }
  }
  return v;
}

void writeField(REALobjectStruct* obj, const PropertyDef& p, const RawValue& v) {
  CType t = p.type.cType();
  char* f = field(obj, p);
  switch (t) {
    case CType::Float: {
      float x = static_cast<float>(v.d);
      std::memcpy(f, &x, sizeof x);
      break;
    }
    case CType::Double:
      std::memcpy(f, &v.d, sizeof v.d);
      break;
    case CType::String:
    case CType::Object: {
      void* old;
      std::memcpy(&old, f, sizeof old);
      if (t == CType::String) {
        runtime()->lockString(static_cast<REALstringStruct*>(v.p), "property");
        std::memcpy(f, &v.p, sizeof v.p);
        runtime()->unlockString(static_cast<REALstringStruct*>(old), "property");
      } else {
        runtime()->lockObject(static_cast<REALobjectStruct*>(v.p), "property");
        std::memcpy(f, &v.p, sizeof v.p);
        runtime()->unlockObject(static_cast<REALobjectStruct*>(old), "property");
      }
      break;
    }
    case CType::Pointer:
      std::memcpy(f, &v.p, sizeof v.p);
      break;
    default: {
      int64_t x = normalizeInteger(t, v.i);
      std::memcpy(f, &x, width(t));
      break;
    }
  }
}

}  // namespace

RawValue readProperty(REALobjectStruct* obj, const PropertyDef& p) {
  if (p.directGetter()) return readField(obj, p);
  return callNative(reinterpret_cast<void*>(p.getter), p.type.cType(),
                    {CType::Object, CType::IntPtr},
                    {RawValue::pointer(CType::Object, obj),
                     RawValue::integer(CType::IntPtr, static_cast<int64_t>(p.param))});
}

void writeProperty(REALobjectStruct* obj, const PropertyDef& p, const RawValue& value) {
  if (p.directSetter()) return writeField(obj, p, value);
  callNative(reinterpret_cast<void*>(p.setter), CType::Void,
             {CType::Object, CType::IntPtr, p.type.cType()},
             {RawValue::pointer(CType::Object, obj),
              RawValue::integer(CType::IntPtr, static_cast<int64_t>(p.param)), value});
}

RawValue readSharedProperty(const PropertyDef& p) {
  return callNative(reinterpret_cast<void*>(p.getter), p.type.cType(), {CType::IntPtr},
                    {RawValue::integer(CType::IntPtr, static_cast<int64_t>(p.param))});
}

void writeSharedProperty(const PropertyDef& p, const RawValue& value) {
  callNative(reinterpret_cast<void*>(p.setter), CType::Void, {CType::IntPtr, p.type.cType()},
             {RawValue::integer(CType::IntPtr, static_cast<int64_t>(p.param)), value});
}

namespace {

// What a typed entry point accepts.
enum class Family { Integer, Real, Boolean, String, Object, Pointer };

bool fits(Family f, CType t) {
  switch (f) {
    case Family::Integer:
      return isIntegerType(t);
    case Family::Real:
      return t == CType::Float || t == CType::Double;
    case Family::Boolean:
      return t == CType::Bool;
    case Family::String:
      return t == CType::String;
    case Family::Object:
      return t == CType::Object;
    case Family::Pointer:
      return t == CType::Pointer;
  }
  return false;
}

const PropertyDef* findFor(REALobjectStruct* obj, const char* name, Family f, bool forWriting,
                           const char* who) {
  Runtime* rt = runtime();
  if (!obj || !name) return nullptr;
  ObjectHeader* h = rt->checkedHeader(obj, who);
  if (!h) return nullptr;
  const PropertyDef* p = h->cls->findProperty(name);
  if (!p) return nullptr;  // asking is allowed: plug-ins probe for properties
  if (!fits(f, p->type.cType())) {
    rt->fault(std::string(who) + ": property " + h->cls->name + "." + p->name + " is of type " +
              p->type.name);
    return nullptr;
  }
  if (forWriting ? !p->writable() : !p->readable()) {
    rt->fault(std::string(who) + ": property " + h->cls->name + "." + p->name + " is " +
              (forWriting ? "read-only" : "write-only"));
    return nullptr;
  }
  return p;
}

template <class T>
signed char getNumber(REALobjectStruct* obj, const char* name, T* out, Family f, const char* who) {
  const PropertyDef* p = findFor(obj, name, f, false, who);
  if (!p || !out) return 0;
  RawValue v = readProperty(obj, *p);
  if (f == Family::Real)
    *out = static_cast<T>(v.d);
  else
    *out = static_cast<T>(v.i);
  return 1;
}

template <class T>
signed char setNumber(REALobjectStruct* obj, const char* name, T value, Family f, const char* who) {
  const PropertyDef* p = findFor(obj, name, f, true, who);
  if (!p) return 0;
  RawValue v;
  v.type = p->type.cType();
  if (f == Family::Real)
    v.d = static_cast<double>(value);
  else
    v.i = normalizeInteger(v.type, static_cast<int64_t>(value));
  writeProperty(obj, *p, v);
  return 1;
}

#define VOQ_NUMBER_GETTER(entry, T, family)                            \
  signed char entry(REALobjectStruct* obj, const char* name, T* out) { \
    VOQ_HOST_ENTRY(#entry) return 0;                                   \
    return getNumber<T>(obj, name, out, family, #entry);               \
  }
#define VOQ_NUMBER_SETTER(entry, T, family)                             \
  signed char entry(REALobjectStruct* obj, const char* name, T value) { \
    VOQ_HOST_ENTRY(#entry) return 0;                                    \
    return setNumber<T>(obj, name, value, family, #entry);              \
  }

VOQ_NUMBER_GETTER(REALGetPropValueInteger, intptr_t, Family::Integer)
VOQ_NUMBER_GETTER(REALGetPropValueInt, int32_t, Family::Integer)
VOQ_NUMBER_GETTER(REALGetPropValueInt64, int64_t, Family::Integer)
VOQ_NUMBER_GETTER(REALGetPropValueUInt32, uint32_t, Family::Integer)
VOQ_NUMBER_GETTER(REALGetPropValueUInt64, uint64_t, Family::Integer)
VOQ_NUMBER_GETTER(REALGetPropValueColor, uint32_t, Family::Integer)
VOQ_NUMBER_GETTER(REALGetPropValueSingle, float, Family::Real)
VOQ_NUMBER_GETTER(REALGetPropValueDouble, double, Family::Real)
VOQ_NUMBER_GETTER(REALGetPropValueBoolean, signed char, Family::Boolean)
VOQ_NUMBER_SETTER(REALSetPropValueInteger, intptr_t, Family::Integer)
VOQ_NUMBER_SETTER(REALSetPropValueInt, int32_t, Family::Integer)
VOQ_NUMBER_SETTER(REALSetPropValueInt64, int64_t, Family::Integer)
VOQ_NUMBER_SETTER(REALSetPropValueUInt32, uint32_t, Family::Integer)
VOQ_NUMBER_SETTER(REALSetPropValueUInt64, uint64_t, Family::Integer)
VOQ_NUMBER_SETTER(REALSetPropValueColor, uint32_t, Family::Integer)
VOQ_NUMBER_SETTER(REALSetPropValueSingle, float, Family::Real)
VOQ_NUMBER_SETTER(REALSetPropValueDouble, double, Family::Real)
VOQ_NUMBER_SETTER(REALSetPropValueBoolean, signed char, Family::Boolean)

// The string and object getters hand one reference to the caller.
signed char REALGetPropValueString(REALobjectStruct* obj, const char* name,
                                   REALstringStruct** out) {
  VOQ_HOST_ENTRY("REALGetPropValueString") return 0;
  const PropertyDef* p = findFor(obj, name, Family::String, false, "REALGetPropValueString");
  if (!p || !out) return 0;
  *out = static_cast<REALstringStruct*>(readProperty(obj, *p).p);
  return 1;
}

signed char REALGetPropValueObject(REALobjectStruct* obj, const char* name,
                                   REALobjectStruct** out) {
  VOQ_HOST_ENTRY("REALGetPropValueObject") return 0;
  const PropertyDef* p = findFor(obj, name, Family::Object, false, "REALGetPropValueObject");
  if (!p || !out) return 0;
  *out = static_cast<REALobjectStruct*>(readProperty(obj, *p).p);
  return 1;
}

signed char REALGetPropValuePtr(REALobjectStruct* obj, const char* name, void** out) {
  VOQ_HOST_ENTRY("REALGetPropValuePtr") return 0;
  const PropertyDef* p = findFor(obj, name, Family::Pointer, false, "REALGetPropValuePtr");
  if (!p || !out) return 0;
  *out = readProperty(obj, *p).p;
  return 1;
}

// The string and object setters borrow the caller's reference.
signed char REALSetPropValueString(REALobjectStruct* obj, const char* name,
                                   REALstringStruct* value) {
  VOQ_HOST_ENTRY("REALSetPropValueString") return 0;
  const PropertyDef* p = findFor(obj, name, Family::String, true, "REALSetPropValueString");
  if (!p) return 0;
  if (value && !runtime()->checkString(value, "REALSetPropValueString")) return 0;
  writeProperty(obj, *p, RawValue::pointer(CType::String, value));
  return 1;
}

signed char REALSetPropValueObject(REALobjectStruct* obj, const char* name,
                                   REALobjectStruct* value) {
  VOQ_HOST_ENTRY("REALSetPropValueObject") return 0;
  const PropertyDef* p = findFor(obj, name, Family::Object, true, "REALSetPropValueObject");
  if (!p) return 0;
  if (value && !runtime()->checkedHeader(value, "REALSetPropValueObject")) return 0;
  writeProperty(obj, *p, RawValue::pointer(CType::Object, value));
  return 1;
}

signed char REALSetPropValuePtr(REALobjectStruct* obj, const char* name, void* value) {
  VOQ_HOST_ENTRY("REALSetPropValuePtr") return 0;
  const PropertyDef* p = findFor(obj, name, Family::Pointer, true, "REALSetPropValuePtr");
  if (!p) return 0;
  writeProperty(obj, *p, RawValue::pointer(CType::Pointer, value));
  return 1;
}

const EntryPoint kEntries[] = {
    {"REALGetPropValueInteger", REALGetPropValueInteger},
    {"REALGetPropValueInt", REALGetPropValueInt},
    {"REALGetPropValueInt64", REALGetPropValueInt64},
    {"REALGetPropValueUInt32", REALGetPropValueUInt32},
    {"REALGetPropValueUInt64", REALGetPropValueUInt64},
    {"REALGetPropValueColor", REALGetPropValueColor},
    {"REALGetPropValueSingle", REALGetPropValueSingle},
    {"REALGetPropValueDouble", REALGetPropValueDouble},
    {"REALGetPropValueBoolean", REALGetPropValueBoolean},
    {"REALGetPropValueString", REALGetPropValueString},
    {"REALGetPropValueObject", REALGetPropValueObject},
    {"REALGetPropValuePtr", REALGetPropValuePtr},
    {"REALSetPropValueInteger", REALSetPropValueInteger},
    {"REALSetPropValueInt", REALSetPropValueInt},
    {"REALSetPropValueInt64", REALSetPropValueInt64},
    {"REALSetPropValueUInt32", REALSetPropValueUInt32},
    {"REALSetPropValueUInt64", REALSetPropValueUInt64},
    {"REALSetPropValueColor", REALSetPropValueColor},
    {"REALSetPropValueSingle", REALSetPropValueSingle},
    {"REALSetPropValueDouble", REALSetPropValueDouble},
    {"REALSetPropValueBoolean", REALSetPropValueBoolean},
    {"REALSetPropValueString", REALSetPropValueString},
    {"REALSetPropValueObject", REALSetPropValueObject},
    {"REALSetPropValuePtr", REALSetPropValuePtr},
};

}  // namespace

const HostModule kPropertyModule{.entries = kEntries};

}  // namespace voqhost
