// Host memory blocks and NSData, both ways. Both directions copy: no NSData points
// into a host block and no block into an NSData once the call returns.
#pragma once

#include "frame/rb/rb_types.h"

class NSData;

namespace voq {

// Null-safe forms of the host's memoryBlockGetPtr / memoryBlockGetSize: 0 for a null
// block, without asking the host.
void* MyREALMemoryBlockGetPtr(REALmemoryBlock block);
RBInteger MyREALMemoryBlockGetSize(REALmemoryBlock block);

// An autoreleased NSData with a copy of the block's bytes; null for a null or empty
// block (also one whose size is negative or whose data pointer is null).
NSData* NewNSData(REALmemoryBlock block);

// A new host memory block with a copy of `length` bytes from `bytes`, one reference for
// the caller. A length outside 1 ... 0x7FFFFFFE, or a block the host cannot make, raises
// "OutOfMemoryException" ("Failed to allocate a memoryblock with N bytes in size.") and
// gives null. Null bytes give null without an exception.
REALmemoryBlock REALBuildMemoryblock(const void* bytes, long long length);

// REALBuildMemoryblock over the data's bytes; null, without an exception, for null data
// and for data without bytes.
REALmemoryBlock NSDataRB(NSData* data);

// True for a non-null instance of the host class "MemoryBlock".
bool IsMemoryBlock(REALobject object);

}  // namespace voq
