// The bytes an encoder produces: a growable block from malloc, so that it can be
// handed to NSData (which frees it with free()) without a copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "imageio/imageio_api.h"

namespace voq::imageio {

class VOQ_IMAGEIO_API OutputBuffer {
 public:
  OutputBuffer() = default;
  OutputBuffer(OutputBuffer&& o) noexcept
      : data_(std::exchange(o.data_, nullptr)),
        size_(std::exchange(o.size_, 0)),
        capacity_(std::exchange(o.capacity_, 0)) {}
  OutputBuffer& operator=(OutputBuffer&& o) noexcept;
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;
  ~OutputBuffer();

  // Takes over a block from malloc holding size bytes.
  static OutputBuffer adopt(uint8_t* block, size_t size);

  // False when memory runs out (the buffer is unchanged then).
  bool append(const void* bytes, size_t n);
  bool resize(size_t n);  // new bytes are zero
  // New bytes are left as they are, for a caller that writes every one of them.
  bool resizeForOverwrite(size_t n);

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const uint8_t* begin() const { return data_; }
  const uint8_t* end() const { return data_ + size_; }
  operator std::span<const uint8_t>() const { return {data_, size_}; }

  // Gives the block up: the caller frees it with free().
  uint8_t* release();

 private:
  bool reserve(size_t n);
  uint8_t* data_ = nullptr;
  size_t size_ = 0, capacity_ = 0;
};

}  // namespace voq::imageio
