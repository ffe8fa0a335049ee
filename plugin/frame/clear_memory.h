// Zero-filled heap blocks of 1 to 0x7FFFFFFF bytes, shared by the string, picture and
// error code.
#pragma once

#include <utility>

namespace voq {

// A zero-filled block of `count` bytes, or null when the count is below 1 or above
// 0x7FFFFFFF or the memory cannot be had. Free it with FreeMemoryNow.
void* AllocateClearMemory(long long count);
void FreeMemoryNow(void* block);

// A block from AllocateClearMemory, freed when the holder goes.
class ClearMemory {
 public:
  explicit ClearMemory(long long count) : block_(AllocateClearMemory(count)) {}
  ClearMemory(const ClearMemory&) = delete;
  ClearMemory& operator=(const ClearMemory&) = delete;
  ~ClearMemory() { FreeMemoryNow(block_); }
  explicit operator bool() const { return block_ != nullptr; }
  template <class T>
  T* as() const {
    return static_cast<T*>(block_);
  }

 private:
  void* block_;
};

}  // namespace voq
