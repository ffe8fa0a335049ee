// Variants: scalar values boxed in host objects of class "Variant". Any other host
// object (or array) is a variant by itself. Type codes are those of the host's
// VarType: 0 nil, 2 integer, 3 64-bit integer, 4 single, 5 double, 6 currency, 7 date,
// 8 string, 9 object, 11 boolean, 16 colour, 18 C string, 19 window pointer, 20
// CFStringRef, 21 pointer, 23 OSType, 37 Text, 4096 + element code for arrays.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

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
  REALstringStruct* string;  // one reference, for the text codes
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
  if (isTextCode(d->type)) {
    // "" reaches a plug-in as nil, as a real host hands it.
    if (Runtime::isEmptyString(d->string)) return nullptr;
    runtime()->lockString(d->string, "VariantToString");
    return d->string;
  }
  if (isRealCode(d->type)) return utf8(formatReal(d->real));
  switch (d->type) {
    case kVarInteger:
    case kVarInt64:
      return utf8(std::to_string(d->integer));
    case kVarBoolean:
      return utf8(d->integer ? "True" : "False");
    case kVarColor: {
      char text[16];
      std::snprintf(text, sizeof text, "&h%08" PRIX32, static_cast<uint32_t>(d->integer));
      return utf8(text);
    }
    default:
      return nullptr;
  }
}

int64_t toInteger(REALobjectStruct* v) {
  VariantData* d = boxOf(v);
  if (!d) return 0;
  if (isRealCode(d->type)) return static_cast<int64_t>(d->real);
  if (isTextCode(d->type)) return std::strtoll(bytesOf(d->string).c_str(), nullptr, 10);
  return d->integer;
}

double toReal(REALobjectStruct* v) {
  VariantData* d = boxOf(v);
  if (!d) return 0;
  if (isRealCode(d->type)) return d->real;
  if (isTextCode(d->type)) return std::strtod(bytesOf(d->string).c_str(), nullptr);
  return static_cast<double>(d->integer);
}

// A variant's value as a number of type T, converted the way host code converts it.
template <class T>
T numberOf(REALobjectStruct* v) {
  if constexpr (std::is_floating_point_v<T>)
    return static_cast<T>(toReal(v));
  else
    return static_cast<T>(toInteger(v));
}

// "...ToVariant": a new box of type `Code` holding the number, one reference.
template <EntryName Name, class T, VarTypeCode Code>
REALobjectStruct* numberToVariant(T value) {
  VOQ_HOST_ENTRY(Name.text) return nullptr;
  if constexpr (std::is_floating_point_v<T>)
    return box(Code, 0, static_cast<double>(value), nullptr);
  else
    return box(Code, static_cast<int64_t>(value), 0, nullptr);
}

// "VariantTo...": the number a variant holds.
template <EntryName Name, class T>
T variantToNumber(REALobjectStruct* v) {
  VOQ_HOST_ENTRY(Name.text) return T{};
  return numberOf<T>(v);
}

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

intptr_t VarType(REALobjectStruct* v) {
  VOQ_HOST_ENTRY("VarType") return 0;
  return variantType(v);
}

// Property getters of the Variant class.
intptr_t propType(REALobjectStruct* v, intptr_t) { return variantType(v); }
REALstringStruct* propString(REALobjectStruct* v, intptr_t) { return toString(v); }
template <class T>
T propNumber(REALobjectStruct* v, intptr_t) {
  return numberOf<T>(v);
}
signed char propBoolean(REALobjectStruct* v, intptr_t) { return toInteger(v) != 0; }

void registerClasses(Runtime& rt) {
  gVariantClass = ClassBuilder(rt, "Variant", nullptr, sizeof(VariantData))
                      .property("Type", "Integer", propType, nullptr)
                      .property("StringValue", "String", propString, nullptr)
                      .property("Int32Value", "Int32", propNumber<int32_t>, nullptr)
                      .property("LongValue", "Int64", propNumber<int64_t>, nullptr)
                      .property("IntegerValue", "Integer", propNumber<intptr_t>, nullptr)
                      .property("SingleValue", "Single", propNumber<float>, nullptr)
                      .property("DoubleValue", "Double", propNumber<double>, nullptr)
                      .property("BooleanValue", "Boolean", propBoolean, nullptr)
                      .registerClass();
  rt.setHooks(gVariantClass, ClassHooks{&releaseBox});
}

// Rows of the table.
template <EntryName Name, class T, VarTypeCode Code>
EntryPoint fromNumber() {
  return {Name.text, numberToVariant<Name, T, Code>};
}

template <EntryName Name, class T>
EntryPoint toNumber() {
  return {Name.text, variantToNumber<Name, T>};
}

const EntryPoint kEntries[] = {
    {"StringToVariant", StringToVariant},
    fromNumber<"IntegerToVariant", intptr_t, kVarInteger>(),
    fromNumber<"Int32ToVariant", int32_t, kVarInteger>(),
    fromNumber<"UInt32ToVariant", uint32_t, kVarInt64>(),
    fromNumber<"Int64ToVariant", int64_t, kVarInt64>(),
    fromNumber<"UInt64ToVariant", uint64_t, kVarInt64>(),
    fromNumber<"SingleToVariant", float, kVarSingle>(),
    fromNumber<"DoubleToVariant", double, kVarDouble>(),
    {"BooleanToVariant", BooleanToVariant},
    {"VariantToString", VariantToString},
    toNumber<"VariantToInt32", int32_t>(),
    toNumber<"VariantToInt64", int64_t>(),
    toNumber<"VariantToSingle", float>(),
    toNumber<"VariantToDouble", double>(),
};

const GlobalMethodEntry kGlobalMethods[] = {{"VarType(value As Variant) As Integer", VarType}};

}  // namespace

bool isTextCode(intptr_t code) {
  switch (code) {
    case kVarString:
    case kVarCString:
    case kVarWindowPtr:
    case kVarCFStringRef:
    case kVarPtr:
    case kVarOSType:
    case kVarText:
      return true;
    default:
      return false;
  }
}

bool isRealCode(intptr_t code) {
  return code == kVarSingle || code == kVarDouble || code == kVarCurrency;
}

intptr_t variantType(REALobjectStruct* v) {
  if (!v) return kVarNil;
  if (VariantData* d = boxOf(v)) return d->type;
  if (isArray(v)) return kVarArray + arrayElementCode(v);
  // A date read as a Variant has its own code; the plug-in then asks for "DateValue".
  const HostClass* date = runtime()->findClass("Date");
  ObjectHeader* h = runtime()->header(v);
  if (date && h && h->cls->isSubclassOf(date)) return kVarDate;
  return kVarObject;
}

REALobjectStruct* makeVariant(const VariantValue& value) {
  if (isTextCode(value.type)) {
    REALstringStruct* s = utf8(value.text);
    REALobjectStruct* v = box(value.type, 0, 0, s);
    runtime()->unlockString(s, "Variant");
    return v;
  }
  if (isRealCode(value.type)) return box(value.type, 0, value.real, nullptr);
  return box(value.type, value.integer, 0, nullptr);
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
