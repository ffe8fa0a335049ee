// Host arrays of strings and of objects: host objects whose elements hold one
// reference each.
#pragma once

#include <cstdint>
#include <vector>

#include "host/runtime/host_abi.h"

namespace voqhost {

// A new array of `ubound` + 1 nil elements (ubound -1: empty), one reference; null for
// an element type other than kArrayOfStrings / kArrayOfObjects or a bad bound.
REALobjectStruct* makeArray(int32_t elementType, intptr_t ubound);
bool isArray(REALobjectStruct* obj);
// Element type of an array; 0 for anything else.
int32_t arrayElementType(REALobjectStruct* obj);
// The elements (borrowed) of a live array; empty for anything else.
std::vector<void*> arrayElements(REALobjectStruct* obj);
// Appends (the array takes its own reference to the element).
void arrayAppend(REALobjectStruct* array, void* element);

}  // namespace voqhost
