// A heap block aligned for SIMD loads and for pixman (at least 16 bytes), zero-filled
// on request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace cg {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

class AlignedBuffer {
 public:
  static constexpr size_t kAlignment = 64;

  AlignedBuffer() = default;
  // An empty buffer when the allocation fails; check with data().
  static AlignedBuffer allocate(size_t size, bool zeroed) {
    AlignedBuffer b;
    if (size == 0 || size > SIZE_MAX - kAlignment) return b;
    // Zeroed blocks come from calloc, whose fresh pages the system zeroes lazily (and
    // which aligns to 16 bytes only); the others are aligned for whole cache lines.
    size_t rounded = (size + kAlignment - 1) / kAlignment * kAlignment;
    void* p = zeroed ? std::calloc(1, rounded) : std::aligned_alloc(kAlignment, rounded);
    if (!p) return b;
    b.data_.reset(static_cast<uint8_t*>(p));
    b.size_ = size;
    return b;
  }

  uint8_t* data() const { return data_.get(); }
  size_t size() const { return size_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  std::unique_ptr<uint8_t, FreeDeleter> data_;
  size_t size_ = 0;
};

}  // namespace cg
