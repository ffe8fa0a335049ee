#include "bridge/rb_data.h"

#include "bridge/host_string_record.h"
#include "frame/rb/rb_entry_points.h"

namespace voq {

rbData::rbData(REALstring text) {
  if (!text) return;
  if (REALLockString.available() && REALUnlockString.available()) {
    REALLockString(text);
    string = text;
  }
  HostStringBytes record = ReadHostStringRecord(text);
  bytes = record.bytes;
  length = record.length;
}

rbData::rbData(REALmemoryBlock memoryBlock, uint32_t offset, uint32_t requested) {
  if (!memoryBlock) return;
  if (REALLockObject.available() && REALUnlockObject.available()) {
    REALLockObject(memoryBlock);
    block = memoryBlock;
  }
  uint64_t wanted = requested;
  // A missing entry point or a negative answer leaves the size unknown.
  RBInteger size = REALMemoryBlockGetSize.available() ? REALMemoryBlockGetSize(memoryBlock) : -1;
  if (size >= 0) {
    // A range beyond the end of the block is refused rather than read past its end.
    if (static_cast<uint64_t>(offset) > static_cast<uint64_t>(size)) return;
    uint64_t available = static_cast<uint64_t>(size) - offset;
    if (wanted == 0) wanted = available;
    if (wanted > available || wanted > UINT32_MAX) return;
  } else if (wanted == 0) {
    return;
  }
  auto* pointer = static_cast<const uint8_t*>(REALMemoryBlockGetPtr(memoryBlock));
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
