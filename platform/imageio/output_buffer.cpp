/*
 * Grows a single malloc block: append and both resizes go through reserve before they change
 * size_, and ownership moves on by move, adopt or release.
 */
#include "imageio/output_buffer.h"

#include <cstdlib>
#include <cstring>

namespace voq::imageio {

OutputBuffer& OutputBuffer::operator=(OutputBuffer&& o) noexcept {
  if (this != &o) {
    std::free(data_);
    data_ = std::exchange(o.data_, nullptr);
    size_ = std::exchange(o.size_, 0);
    capacity_ = std::exchange(o.capacity_, 0);
  }
  return *this;
}

OutputBuffer::~OutputBuffer() { std::free(data_); }

OutputBuffer OutputBuffer::adopt(uint8_t* block, size_t size) {
  OutputBuffer b;
  b.data_ = block;
  b.size_ = b.capacity_ = block ? size : 0;
  return b;
}

bool OutputBuffer::reserve(size_t n) {
  if (n <= capacity_) return true;
  // Capacity doubles from at least 4096, so many small appends need few reallocations: an empty
  // buffer asked for 10000 bytes steps through 4096 and 8192 to 16384.
  size_t grown = capacity_ < 4096 ? 4096 : capacity_;
  while (grown < n) {
    if (grown > SIZE_MAX / 2) return false;
    grown *= 2;
  }
  void* p = std::realloc(data_, grown);
  // A failed realloc leaves the old block valid, so data_ is replaced only after this check.
  if (!p) return false;
  data_ = static_cast<uint8_t*>(p);
  capacity_ = grown;
  return true;
}

bool OutputBuffer::append(const void* bytes, size_t n) {
  if (n > SIZE_MAX - size_ || !reserve(size_ + n)) return false;
  if (n) std::memcpy(data_ + size_, bytes, n);
  size_ += n;
  return true;
}

bool OutputBuffer::resize(size_t n) {
  if (!reserve(n)) return false;
  if (n > size_) std::memset(data_ + size_, 0, n - size_);
  size_ = n;
  return true;
}

bool OutputBuffer::resizeForOverwrite(size_t n) {
  if (!reserve(n)) return false;
  size_ = n;
  return true;
}

uint8_t* OutputBuffer::release() {
  size_ = capacity_ = 0;
  return std::exchange(data_, nullptr);
}

}  // namespace voq::imageio
