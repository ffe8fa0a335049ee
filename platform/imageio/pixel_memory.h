// Memory for pixel buffers. Large buffers are mappings of their own with huge pages
// advised: a fresh 4 KiB page costs a fault when first touched, which for a decoded
// photograph took as much time as the decoding's own arithmetic. (Keeping freed
// mappings for the next buffers saved a little more, but held their pages while other
// memory grew: up to 10 MB more at the peak of a whole conversion.)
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
