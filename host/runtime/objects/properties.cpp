// Property access by name, for the tests and for the REALGetPropValue* and
// REALSetPropValue* entry points.
#include <cstring>
#include <type_traits>

#include "host/runtime/host_modules.h"
#include "host/runtime/objects/property_access.h"
#include "host/runtime/runtime.h"

namespace voqhost {

namespace {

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
      std::memcpy(&bits, f, sizeOfType(t));  // little-endian: the low bytes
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
      std::memcpy(f, &x, sizeOfType(t));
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

// Which family of properties an entry point of value type T reads and writes.
template <class T>
constexpr Family familyOf() {
  if constexpr (std::is_same_v<T, REALstringStruct*>)
    return Family::String;
  else if constexpr (std::is_same_v<T, REALobjectStruct*>)
    return Family::Object;
  else if constexpr (std::is_same_v<T, void*>)
    return Family::Pointer;
  else if constexpr (std::is_same_v<T, signed char>)
    return Family::Boolean;
  else if constexpr (std::is_floating_point_v<T>)
    return Family::Real;
  else
    return Family::Integer;
}

// "REALGetPropValue...": (object, name, T* out). A String or object value carries one
// reference for the caller.
template <EntryName Name, class T>
signed char getProperty(REALobjectStruct* obj, const char* name, T* out) {
  VOQ_HOST_ENTRY(Name.text) return 0;
  constexpr Family family = familyOf<T>();
  const PropertyDef* p = findFor(obj, name, family, false, Name.text);
  if (!p || !out) return 0;
  RawValue v = readProperty(obj, *p);
  if constexpr (std::is_pointer_v<T>)
    *out = static_cast<T>(v.p);
  else if constexpr (family == Family::Real)
    *out = static_cast<T>(v.d);
  else
    *out = static_cast<T>(v.i);
  return 1;
}

// "REALSetPropValue...": (object, name, T value). A String or object value is borrowed
// and must be alive.
template <EntryName Name, class T>
signed char setProperty(REALobjectStruct* obj, const char* name, T value) {
  VOQ_HOST_ENTRY(Name.text) return 0;
  constexpr Family family = familyOf<T>();
  const PropertyDef* p = findFor(obj, name, family, true, Name.text);
  if (!p) return 0;
  const CType type = p->type.cType();
  RawValue v;
  if constexpr (family == Family::String) {
    if (value && !runtime()->checkString(value, Name.text)) return 0;
    v = RawValue::pointer(type, value);
  } else if constexpr (family == Family::Object) {
    if (value && !runtime()->checkedHeader(value, Name.text)) return 0;
    v = RawValue::pointer(type, value);
  } else if constexpr (family == Family::Pointer) {
    v = RawValue::pointer(type, value);
  } else if constexpr (family == Family::Real) {
    v = RawValue::real(type, static_cast<double>(value));
  } else {
    v = RawValue::integer(type, normalizeInteger(type, static_cast<int64_t>(value)));
  }
  writeProperty(obj, *p, v);
  return 1;
}

// Rows of the table.
template <EntryName Name, class T>
EntryPoint getter() {
  return {Name.text, getProperty<Name, T>};
}

template <EntryName Name, class T>
EntryPoint setter() {
  return {Name.text, setProperty<Name, T>};
}

const EntryPoint kEntries[] = {
    getter<"REALGetPropValueInteger", intptr_t>(),
    getter<"REALGetPropValueInt", int32_t>(),
    getter<"REALGetPropValueInt64", int64_t>(),
    getter<"REALGetPropValueUInt32", uint32_t>(),
    getter<"REALGetPropValueUInt64", uint64_t>(),
    getter<"REALGetPropValueColor", uint32_t>(),
    getter<"REALGetPropValueSingle", float>(),
    getter<"REALGetPropValueDouble", double>(),
    getter<"REALGetPropValueBoolean", signed char>(),
    getter<"REALGetPropValueString", REALstringStruct*>(),
    getter<"REALGetPropValueObject", REALobjectStruct*>(),
    getter<"REALGetPropValuePtr", void*>(),
    setter<"REALSetPropValueInteger", intptr_t>(),
    setter<"REALSetPropValueInt", int32_t>(),
    setter<"REALSetPropValueInt64", int64_t>(),
    setter<"REALSetPropValueUInt32", uint32_t>(),
    setter<"REALSetPropValueUInt64", uint64_t>(),
    setter<"REALSetPropValueColor", uint32_t>(),
    setter<"REALSetPropValueSingle", float>(),
    setter<"REALSetPropValueDouble", double>(),
    setter<"REALSetPropValueBoolean", signed char>(),
    setter<"REALSetPropValueString", REALstringStruct*>(),
    setter<"REALSetPropValueObject", REALobjectStruct*>(),
    setter<"REALSetPropValuePtr", void*>(),
};

}  // namespace

const HostModule kPropertyModule{.entries = kEntries};

}  // namespace voqhost
