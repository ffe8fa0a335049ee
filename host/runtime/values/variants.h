// Variants as the host's other modules and the test API make and read them.
#pragma once

#include <cstdint>
#include <string>

#include "host/runtime/host_abi.h"

namespace voqhost {

enum VarTypeCode : intptr_t {
  kVarNil = 0,
  kVarInteger = 2,
  kVarInt64 = 3,
  kVarSingle = 4,
  kVarDouble = 5,
  kVarCurrency = 6,
  kVarDate = 7,
  kVarString = 8,
  kVarObject = 9,
  kVarBoolean = 11,
  kVarColor = 16,
  kVarCString = 18,
  kVarWindowPtr = 19,
  kVarCFStringRef = 20,
  kVarPtr = 21,
  kVarOSType = 23,
  kVarText = 37,
  kVarArray = 4096,
};

// Box codes whose value is text: String and the kinds the host reads as text (C strings,
// window pointers, CFStringRefs, pointers, OSTypes, Text), whose text is what
// "VariantToString" gives.
bool isTextCode(intptr_t code);
// Box codes whose value is a real number: Single, Double, Currency.
bool isRealCode(intptr_t code);

struct VariantValue {
  intptr_t type = kVarNil;
  int64_t integer = 0;  // integers, Boolean (0/1) and colours
  double real = 0;      // Single, Double and Currency
  std::string text;     // the text codes (UTF-8 bytes)
};

// VarType of any host value: a box's code, 7 for dates, 9 for other objects, 4096 + element code
// for arrays, 0 for nil.
intptr_t variantType(REALobjectStruct* v);
// A new box holding the value, one reference.
REALobjectStruct* makeVariant(const VariantValue& value);
// The value of a box; false for objects that are not boxes.
bool readVariant(REALobjectStruct* v, VariantValue& out);
// The string a String box holds (borrowed, with its own encoding); null for anything else.
REALstringStruct* variantString(REALobjectStruct* v);

}  // namespace voqhost
