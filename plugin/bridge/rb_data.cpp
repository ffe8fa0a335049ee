#include "bridge/rb_data.h"

#include "bridge/host_string_record.h"
#include "frame/rb/rb_entry_points.h"

namespace voq {

rbData::rbData(REALstring text) {
  if (!text) return;
  REALLockString(text);
  string = text;
  HostStringBytes record = ReadHostStringRecord(text);
  bytes = record.bytes;
  length = record.length;
}

rbData::rbData(REALmemoryBlock memoryBlock, uint32_t offset, uint32_t requested) {
  if (!memoryBlock) return;
  block = memoryBlock;
  REALLockObject(block);
  RBInteger size = REALMemoryBlockGetSize(block);
  if (size < 0) size = 0;
  // A range beyond the end of the block is refused rather than read past its end.
  if (static_cast<uint64_t>(offset) > static_cast<uint64_t>(size)) return;
  uint64_t available = static_cast<uint64_t>(size) - offset;
  uint64_t wanted = requested == 0 ? available : requested;
  if (wanted > available || wanted > UINT32_MAX) return;
  auto* pointer = static_cast<const uint8_t*>(REALMemoryBlockGetPtr(block));
  if (!pointer) return;
  bytes = pointer + offset;
  length = static_cast<uint32_t>(wanted);
}

rbData::~rbData() {
  if (string) REALUnlockString(string);
  if (block) REALUnlockObject(block);
  string = nullptr;
  block = nullptr;
  bytes = nullptr;
  length = 0;
}

}  // namespace voq
