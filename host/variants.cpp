// Variants: scalar values boxed in host objects of class "Variant". Any other host
// object (or array) is a variant by itself. Type codes are those of the host's
// VarType: 0 nil, 2 integer, 3 64-bit integer, 4 single, 5 double, 6 currency, 7 date,
// 8 string, 9 object, 11 boolean, 16 colour, 18 C string, 19 window pointer, 20
// CFStringRef, 21 pointer, 23 OSType, 37 Text, 4096 + element code for arrays.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/arrays.h"
#include "host/class_builder.h"
#include "host/variants.h"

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

void addVariantEntries(Runtime& rt) {
#define VOQ_FN(f) reinterpret_cast<void*>(&f)
  gVariantClass = ClassBuilder(rt, "Variant", nullptr, sizeof(VariantData))
                      .property("Type", "Integer", VOQ_FN(propType), nullptr)
                      .property("StringValue", "String", VOQ_FN(propString), nullptr)
                      .property("Int32Value", "Int32", VOQ_FN(propInt32), nullptr)
                      .property("LongValue", "Int64", VOQ_FN(propLong), nullptr)
                      .property("IntegerValue", "Integer", VOQ_FN(propInteger), nullptr)
                      .property("SingleValue", "Single", VOQ_FN(propSingle), nullptr)
                      .property("DoubleValue", "Double", VOQ_FN(propDouble), nullptr)
                      .property("BooleanValue", "Boolean", VOQ_FN(propBoolean), nullptr)
                      .registerClass();
  rt.setHooks(gVariantClass, ClassHooks{&releaseBox});
  rt.addEntry("StringToVariant", VOQ_FN(StringToVariant));
  rt.addEntry("IntegerToVariant", VOQ_FN(IntegerToVariant));
  rt.addEntry("Int32ToVariant", VOQ_FN(Int32ToVariant));
  rt.addEntry("UInt32ToVariant", VOQ_FN(UInt32ToVariant));
  rt.addEntry("Int64ToVariant", VOQ_FN(Int64ToVariant));
  rt.addEntry("UInt64ToVariant", VOQ_FN(UInt64ToVariant));
  rt.addEntry("SingleToVariant", VOQ_FN(SingleToVariant));
  rt.addEntry("DoubleToVariant", VOQ_FN(DoubleToVariant));
  rt.addEntry("BooleanToVariant", VOQ_FN(BooleanToVariant));
  rt.addEntry("VariantToString", VOQ_FN(VariantToString));
  rt.addEntry("VariantToInt32", VOQ_FN(VariantToInt32));
  rt.addEntry("VariantToInt64", VOQ_FN(VariantToInt64));
  rt.addEntry("VariantToSingle", VOQ_FN(VariantToSingle));
  rt.addEntry("VariantToDouble", VOQ_FN(VariantToDouble));
  rt.addGlobalMethod("", "VarType(value As Variant) As Integer", VOQ_FN(VarType));
#undef VOQ_FN
}

}  // namespace voqhost
