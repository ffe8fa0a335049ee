// Variants: scalar values boxed in host objects of class "Variant". Any other host
// object (or array) is a variant by itself. Type codes are those of the host's
// VarType: 0 nil, 2 integer, 3 64-bit integer, 4 single, 5 double, 7 date, 8 string,
// 9 object, 11 boolean, 4096 + code for arrays.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/runtime/host_modules.h"
#include "host/runtime/objects/class_builder.h"
#include "host/runtime/values/arrays.h"
#include "host/runtime/values/variants.h"

namespace voqhost {

namespace {

struct VariantData {
  intptr_t type;
  int64_t integer;
  double real;
  REALstringStruct* string;  // one reference, for type 8
};

const HostClass* gVariantClass = nullptr;

VariantData* boxOf(REALobjectStruct* obj) {
  Runtime* rt = runtime();
  ObjectHeader* h = rt->header(obj);
  if (!h || !h->cls->isSubclassOf(gVariantClass)) return nullptr;
  return static_cast<VariantData*>(rt->instanceData(obj, gVariantClass));
}

void releaseBox(REALobjectStruct* obj) {
  VariantData* d = static_cast<VariantData*>(runtime()->instanceData(obj, gVariantClass));
  REALstringStruct* s = d->string;
  d->string = nullptr;
  runtime()->unlockString(s, "Variant");
}

REALobjectStruct* box(intptr_t type, int64_t integer, double real, REALstringStruct* string) {
  Runtime* rt = runtime();
  REALobjectStruct* obj = rt->newObject(gVariantClass);
  if (!obj) return nullptr;
  auto* d = static_cast<VariantData*>(rt->instanceData(obj, gVariantClass));
  d->type = type;
  d->integer = integer;
  d->real = real;
  if (string) {
    rt->lockString(string, "StringToVariant");
    d->string = string;
  }
  return obj;
}

std::string bytesOf(REALstringStruct* s) {
  if (!s) return {};
  return std::string(reinterpret_cast<const char*>(s->words[kStringBuffer]) + 1,
                     s->words[kStringLength]);
}

REALstringStruct* utf8(const std::string& text) {
  return runtime()->newString(text.data(), text.size(), kEncodingUTF8);
}

std::string formatReal(double d) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", d);
  return buffer;
}

// Readers. Strings returned carry one reference for the caller.
REALstringStruct* toString(REALobjectStruct* v) {
  VariantData* d = boxOf(v);
  if (!d) return nullptr;
  switch (d->type) {
    case kVarString:
      runtime()->lockString(d->string, "VariantToString");
      return d->string;
    case kVarInteger:
    case kVarInt64:
      return utf8(std::to_string(d->integer));
    case kVarSingle:
    case kVarDouble:
      return utf8(formatReal(d->real));
    case kVarBoolean:
      return utf8(d->integer ? "True" : "False");
    default:
      return nullptr;
  }
}

int64_t toInteger(REALobjectStruct* v) {
  VariantData* d = boxOf(v);
  if (!d) return 0;
  switch (d->type) {
    case kVarSingle:
    case kVarDouble:
      return static_cast<int64_t>(d->real);
    case kVarString:
      return std::strtoll(bytesOf(d->string).c_str(), nullptr, 10);
    default:
      return d->integer;
  }
}

double toReal(REALobjectStruct* v) {
  VariantData* d = boxOf(v);
  if (!d) return 0;
  switch (d->type) {
    case kVarSingle:
    case kVarDouble:
      return d->real;
    case kVarString:
      return std::strtod(bytesOf(d->string).c_str(), nullptr);
    default:
      return static_cast<double>(d->integer);
  }
}

#define VOQ_MAKER(entry, T, code, asInteger)                              \
  REALobjectStruct* entry(T value) {                                      \
    VOQ_HOST_ENTRY(#entry) return nullptr;                                \
    return asInteger ? box(code, static_cast<int64_t>(value), 0, nullptr) \
                     : box(code, 0, static_cast<double>(value), nullptr); \
  }
VOQ_MAKER(IntegerToVariant, intptr_t, kVarInteger, true)
VOQ_MAKER(Int32ToVariant, int32_t, kVarInteger, true)
VOQ_MAKER(UInt32ToVariant, uint32_t, kVarInt64, true)
VOQ_MAKER(Int64ToVariant, int64_t, kVarInt64, true)
VOQ_MAKER(UInt64ToVariant, uint64_t, kVarInt64, true)
VOQ_MAKER(SingleToVariant, float, kVarSingle, false)
VOQ_MAKER(DoubleToVariant, double, kVarDouble, false)
#undef VOQ_MAKER

REALobjectStruct* BooleanToVariant(signed char value) {
  VOQ_HOST_ENTRY("BooleanToVariant") return nullptr;
  return box(kVarBoolean, value ? 1 : 0, 0, nullptr);
}

// The string is borrowed; the variant takes its own reference.
REALobjectStruct* StringToVariant(REALstringStruct* value) {
  VOQ_HOST_ENTRY("StringToVariant") return nullptr;
  if (value && !runtime()->checkString(value, "StringToVariant")) return nullptr;
  return box(kVarString, 0, 0, value);
}

REALstringStruct* VariantToString(REALobjectStruct* v) {
  VOQ_HOST_ENTRY("VariantToString") return nullptr;
  return toString(v);
}
int32_t VariantToInt32(REALobjectStruct* v) {
  VOQ_HOST_ENTRY("VariantToInt32") return 0;
  return static_cast<int32_t>(toInteger(v));
}
int64_t VariantToInt64(REALobjectStruct* v) {
  VOQ_HOST_ENTRY("VariantToInt64") return 0;
  return toInteger(v);
}
float VariantToSingle(REALobjectStruct* v) {
  VOQ_HOST_ENTRY("VariantToSingle") return 0;
  return static_cast<float>(toReal(v));
}
double VariantToDouble(REALobjectStruct* v) {
  VOQ_HOST_ENTRY("VariantToDouble") return 0;
  return toReal(v);
}

intptr_t VarType(REALobjectStruct* v) {
  VOQ_HOST_ENTRY("VarType") return 0;
  return variantType(v);
}

// Property getters of the Variant class.
intptr_t propType(REALobjectStruct* v, intptr_t) { return variantType(v); }
REALstringStruct* propString(REALobjectStruct* v, intptr_t) { return toString(v); }
int32_t propInt32(REALobjectStruct* v, intptr_t) { return static_cast<int32_t>(toInteger(v)); }
int64_t propLong(REALobjectStruct* v, intptr_t) { return toInteger(v); }
intptr_t propInteger(REALobjectStruct* v, intptr_t) { return static_cast<intptr_t>(toInteger(v)); }
float propSingle(REALobjectStruct* v, intptr_t) { return static_cast<float>(toReal(v)); }
double propDouble(REALobjectStruct* v, intptr_t) { return toReal(v); }
signed char propBoolean(REALobjectStruct* v, intptr_t) { return toInteger(v) != 0; }

void registerClasses(Runtime& rt) {
  gVariantClass = ClassBuilder(rt, "Variant", nullptr, sizeof(VariantData))
                      .property("Type", "Integer", propType, nullptr)
                      .property("StringValue", "String", propString, nullptr)
                      .property("Int32Value", "Int32", propInt32, nullptr)
                      .property("LongValue", "Int64", propLong, nullptr)
                      .property("IntegerValue", "Integer", propInteger, nullptr)
                      .property("SingleValue", "Single", propSingle, nullptr)
                      .property("DoubleValue", "Double", propDouble, nullptr)
                      .property("BooleanValue", "Boolean", propBoolean, nullptr)
                      .registerClass();
  rt.setHooks(gVariantClass, ClassHooks{&releaseBox});
}

const EntryPoint kEntries[] = {
    {"StringToVariant", StringToVariant},   {"IntegerToVariant", IntegerToVariant},
    {"Int32ToVariant", Int32ToVariant},     {"UInt32ToVariant", UInt32ToVariant},
    {"Int64ToVariant", Int64ToVariant},     {"UInt64ToVariant", UInt64ToVariant},
    {"SingleToVariant", SingleToVariant},   {"DoubleToVariant", DoubleToVariant},
    {"BooleanToVariant", BooleanToVariant}, {"VariantToString", VariantToString},
    {"VariantToInt32", VariantToInt32},     {"VariantToInt64", VariantToInt64},
    {"VariantToSingle", VariantToSingle},   {"VariantToDouble", VariantToDouble},
};

const GlobalMethodEntry kGlobalMethods[] = {{"VarType(value As Variant) As Integer", VarType}};

}  // namespace

intptr_t variantType(REALobjectStruct* v) {
  if (!v) return kVarNil;
  if (VariantData* d = boxOf(v)) return d->type;
  if (isArray(v)) return 4096 + (arrayElementType(v) == kArrayOfStrings ? kVarString : kVarObject);
  // A date read as a Variant has its own code; the plug-in then asks for "DateValue".
  const HostClass* date = runtime()->findClass("Date");
  ObjectHeader* h = runtime()->header(v);
  if (date && h && h->cls->isSubclassOf(date)) return kVarDate;
  return kVarObject;
}

REALobjectStruct* makeVariant(const VariantValue& value) {
  switch (value.type) {
    case kVarString: {
      REALstringStruct* s = utf8(value.text);
      REALobjectStruct* v = box(kVarString, 0, 0, s);
      runtime()->unlockString(s, "Variant");
      return v;
    }
    case kVarSingle:
    case kVarDouble:
      return box(value.type, 0, value.real, nullptr);
    default:
      return box(value.type, value.integer, 0, nullptr);
  }
}

REALstringStruct* variantString(REALobjectStruct* v) {
  VariantData* d = boxOf(v);
  return d && d->type == kVarString ? d->string : nullptr;
}

bool readVariant(REALobjectStruct* v, VariantValue& out) {
  VariantData* d = boxOf(v);
  if (!d) return false;
  out.type = d->type;
  out.integer = d->integer;
  out.real = d->real;
  out.text = bytesOf(d->string);
  return true;
}

const HostModule kVariantModule{
    .entries = kEntries, .globalMethods = kGlobalMethods, .setUp = registerClasses};

}  // namespace voqhost
