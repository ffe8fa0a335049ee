#include "bridge/rb_memory_blocks.h"

#include <cstdint>
#include <cstring>

#include "bridge/rb_data.h"
#include "foundation/ns_data.h"
#include "frame/host_exceptions.h"
#include "frame/rb/rb_entry_points.h"

namespace voq {

void* MyREALMemoryBlockGetPtr(REALmemoryBlock block) {
  return block ? REALMemoryBlockGetPtr(block) : nullptr;
}

RBInteger MyREALMemoryBlockGetSize(REALmemoryBlock block) {
  return block ? REALMemoryBlockGetSize(block) : 0;
}

NSData* NewNSData(REALmemoryBlock block) {
  rbData data(block, 0, 0);
  if (data.length == 0) return nullptr;
  return NSData::dataWithBytes_length(data.bytes, data.length);
}

REALmemoryBlock REALBuildMemoryblock(const void* bytes, long long length) {
  if (!bytes) return nullptr;
  void* target = nullptr;
  REALmemoryBlock block = NewMemoryBlockRB(length, &target);
  if (block) std::memcpy(target, bytes, static_cast<size_t>(length));
  return block;
}

REALmemoryBlock NSDataRB(NSData* data) {
  if (!data) return nullptr;
  const void* bytes = data->bytes();
  NSUInteger length = data->length();
  if (!bytes || length < 1) return nullptr;
  // Lengths beyond what a signed 64-bit count holds are refused like any other
  // length above the host's limit.
  long long count =
      length > static_cast<NSUInteger>(INT64_MAX) ? INT64_MAX : static_cast<long long>(length);
  return REALBuildMemoryblock(bytes, count);
}

bool IsMemoryBlock(REALobject object) {
  if (!object) return false;
  REALclassRef memoryBlockClass = REALGetClassRef("MemoryBlock");
  if (!memoryBlockClass) return false;
  return REALObjectIsA(object, memoryBlockClass) != 0;
}

}  // namespace voq
