// The MemoryBlock members that read and write values at a byte offset ("Byte",
// "UInt8Value" ... "Int64Value", "SingleValue", "DoubleValue", "StringValue"), each
// with its assigning setter. The machine's byte order (little-endian) is used. An
// offset outside the block raises OutOfBoundsException.
#pragma once

#include "host/runtime/objects/class_builder.h"

namespace voqhost {

ClassBuilder& addMemoryBlockValueMembers(ClassBuilder& memoryBlock);

}  // namespace voqhost
