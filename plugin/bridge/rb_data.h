// rbData: holds a host string or memory block alive for one call and exposes its bytes.
// Lives on the stack of the function that uses it; whatever reference the constructor
// took, the destructor gives back once.
#pragma once

#include <cstdint>

#include "frame/rb/rb_types.h"

namespace voq {

class rbData {
 public:
  // The bytes of a host string (null for null).
  explicit rbData(REALstring text);
  // `length` bytes of a memory block from `offset`; a length of 0 means the block's
  // size. The caller keeps offset + length within the block.
  rbData(REALmemoryBlock block, uint32_t offset, uint32_t length);
  rbData(const rbData&) = delete;
  rbData& operator=(const rbData&) = delete;
  ~rbData();

  REALstring string = nullptr;
  REALmemoryBlock block = nullptr;
  const uint8_t* bytes = nullptr;
  uint32_t length = 0;
};

}  // namespace voq
