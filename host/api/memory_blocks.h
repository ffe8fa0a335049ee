// The bytes of a host memory block where they lie, for front ends that hand them on
// as a Ptr (a host program's `Dim p As Ptr = block`). The pointer is good while the
// block lives.
#pragma once

#include <cstdint>

#include "host/api/handles.h"

namespace voqhost {

// The bytes of a live memory block and their count; null (size 0) for anything else,
// nil included.
void* memoryBlockBytes(const HostObject& block, intptr_t* size = nullptr);

}  // namespace voqhost
