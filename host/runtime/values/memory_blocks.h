// Memory blocks as the host's other modules and the test API make them.
#pragma once

#include <cstdint>

#include "host/runtime/host_abi.h"

namespace voqhost {

constexpr intptr_t kMaxMemoryBlockSize = 0x7FFFFFFF;

// A new zero-filled block of `size` bytes with one reference; null for a negative or
// too large size, or when the memory cannot be had.
REALobjectStruct* makeMemoryBlock(intptr_t size);
// The bytes and size of a live memory block; false for anything else.
bool memoryBlockContents(REALobjectStruct* block, void** bytes, intptr_t* size);

}  // namespace voqhost
