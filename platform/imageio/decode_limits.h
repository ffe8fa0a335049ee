// Limits on what untrusted image data may make a decoder allocate.
#pragma once

#include "imageio/imageio_api.h"

#include <cstddef>
#include <cstdint>

namespace voq::imageio {

struct DecodeLimits {
  uint64_t maxPixels = uint64_t(1) << 28;  // per image (per frame for GIF)
  uint64_t maxBytes = uint64_t(1) << 31;   // per decoded buffer, all planes
  uint32_t maxFrames = 10000;              // GIF frames, TIFF pages
};

// Process-wide limits; the setter is meant for start-up and tests (fuzzing sets
// smaller ones).
VOQ_IMAGEIO_API DecodeLimits decodeLimits();
VOQ_IMAGEIO_API void setDecodeLimits(const DecodeLimits& limits);

// True when an image of w x h pixels with the given bits per pixel fits the limits;
// stores the minimum row length and the total size (without overflow).
VOQ_IMAGEIO_API bool fitsLimits(uint64_t w, uint64_t h, uint64_t bitsPerPixel,
                                size_t* bytesPerRow = nullptr, size_t* totalBytes = nullptr);

}  // namespace voq::imageio
