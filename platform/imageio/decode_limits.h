// Limits on what untrusted image data may make a decoder allocate or spend. Every
// decoder checks what a file declares against them before it allocates, and notes
// the limit a file exceeds (decode_failure.h).
#pragma once

#include "imageio/imageio_api.h"

#include <cstddef>
#include <cstdint>

namespace voq::imageio {

struct DecodeLimits {
  uint64_t maxSide = 65535;               // pixels, each side of a frame or page
  uint64_t maxPixels = 100'000'000;       // per frame or page
  uint64_t maxBytes = uint64_t(1) << 30;  // decoded pixels of one image, all frames and pages
  uint64_t maxMetadataBytes = 8u << 20;   // each ICC profile, EXIF block, XMP packet, text
  uint32_t maxScans = 100;                // of a progressive JPEG
  uint32_t maxFrames = 10000;             // GIF (and WebP) frames, TIFF pages
};

// The built-in limits lowered by the environment: VOQ_IMAGE_LIMIT_SIDE, _PIXELS,
// _BYTES, _METADATA, _SCANS and _FRAMES, each a decimal number. A setting can only
// lower a limit; a larger, empty or malformed one is ignored.
VOQ_IMAGEIO_API DecodeLimits ceilingDecodeLimits();

// The process-wide limits in force. The setter is meant for start-up and tests
// (fuzzing sets smaller ones); each value is held to the ceiling, so it lowers the
// limits and puts them back but never raises them past it.
VOQ_IMAGEIO_API DecodeLimits decodeLimits();
VOQ_IMAGEIO_API void setDecodeLimits(const DecodeLimits& limits);

// True when a frame or page of w x h pixels with the given bits per pixel fits the
// side, pixel and byte limits; stores the minimum row length and the total size
// (computed without overflow). Otherwise notes the limit it exceeds.
VOQ_IMAGEIO_API bool fitsLimits(uint64_t w, uint64_t h, uint64_t bitsPerPixel,
                                size_t* bytesPerRow = nullptr, size_t* totalBytes = nullptr);

// True when a metadata block (an ICC profile, EXIF, XMP, a text chunk) of this size
// may be kept; larger ones are left out, never buffered.
VOQ_IMAGEIO_API bool fitsMetadataLimit(uint64_t bytes);

// What the frames or pages of one image may decode into together: each is taken,
// by its declared size, before it is allocated.
class VOQ_IMAGEIO_API DecodeBudget {
 public:
  DecodeBudget();
  // False (and the limit noted) when bytes more do not fit.
  bool take(uint64_t bytes);
  uint64_t used() const { return used_; }

 private:
  uint64_t limit_;
  uint64_t used_ = 0;
};

}  // namespace voq::imageio
