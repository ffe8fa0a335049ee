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
  // `length` bytes of a memory block from `offset`; a length of 0 means the rest of the
  // block. A range beyond a block of known size is refused; where the host cannot tell
  // the size, an explicit range is taken as given (the caller keeps it within the
  // block) and a length of 0 gives no bytes.
  rbData(REALmemoryBlock block, uint32_t offset, uint32_t length);
  rbData(const rbData&) = delete;
  rbData& operator=(const rbData&) = delete;
  ~rbData();

  // What a reference was taken to: only on hosts that have both the lock call and the
  // unlock call, so that nothing is given back that was not taken. Without them the
  // caller's own reference keeps the value alive for the call.
  REALstring string = nullptr;
  REALmemoryBlock block = nullptr;
  const uint8_t* bytes = nullptr;
  uint32_t length = 0;
};

}  // namespace voq
