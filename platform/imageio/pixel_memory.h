// Memory for pixel buffers. Large buffers are mappings of their own with huge pages
// advised, and the last few given back are kept for the next buffers of about their
// size: a fresh page costs a fault when first touched, which for a decoded photograph
// is as much time as the decoding's own arithmetic.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imageio/imageio_api.h"

namespace voq::imageio {

// At least `bytes` bytes, not initialised; null when the memory cannot be had.
// *reserved is what the memory is to be given back with.
VOQ_IMAGEIO_API uint8_t* allocatePixelMemory(size_t bytes, size_t* reserved);
VOQ_IMAGEIO_API void freePixelMemory(uint8_t* memory, size_t reserved);

struct PixelMemoryDeleter {
  size_t reserved = 0;
  void operator()(uint8_t* memory) const { freePixelMemory(memory, reserved); }
};

}  // namespace voq::imageio
