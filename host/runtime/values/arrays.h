// Host arrays: host objects holding elements of one type. Elements are named by their
// VarType code: Integer 2, Int64 3, Single 4, Double 5, Date 7, String 8, Object 9
// (also Variant), Boolean 11, Color 16, Text 37; the array's own VarType is 4096 plus
// that code. String, Text, Date and Object elements hold one reference each.
#pragma once

#include <cstdint>
#include <vector>

#include "host/runtime/host_abi.h"

namespace voqhost {

// One element: integers, Booleans (0/1) and colours in `integer`, Single and Double in
// `real`, strings and objects in `ref` (borrowed when read).
struct ArraySlot {
  int64_t integer = 0;
  double real = 0;
  void* ref = nullptr;
};

// The element code of an array type as "RuntimeArrayCreateSingleDimBoundedArray" takes
// it: kArrayOfStrings, kArrayOfObjects, or 4096 + an element code; 0 for anything else.
intptr_t elementCodeOfArrayType(int32_t arrayType);
bool isReferenceElement(intptr_t elementCode);

// A new array of `ubound` + 1 zero or nil elements (ubound -1: empty), one reference;
// null for an unknown array type or a bad bound.
REALobjectStruct* makeArray(int32_t arrayType, intptr_t ubound);
bool isArray(REALobjectStruct* obj);
// The element code of an array; 0 for anything else.
intptr_t arrayElementCode(REALobjectStruct* obj);
// The elements of a live array; empty for anything else.
std::vector<ArraySlot> arraySlots(REALobjectStruct* obj);
// Appends; a reference element is checked and the array takes its own reference.
void arrayAppend(REALobjectStruct* array, const ArraySlot& element);

}  // namespace voqhost
