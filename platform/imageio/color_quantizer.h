// Reduction of an RGB image to a palette of at most 256 colours: an exact palette
// when the image has few enough colours, otherwise median cut over a 15-bit
// histogram, and mapping to the nearest palette entry with optional Floyd-Steinberg
// error diffusion.
#pragma once

#include "imageio/imageio_api.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace voq::imageio {

class RowProgress;

// Pixels to quantise: 8-bit RGB or RGBA rows, not premultiplied. Pixels with an alpha
// below 128 are left out of the palette.
struct RgbImage {
  const uint8_t* data;
  size_t bytesPerRow;
  uint32_t width, height;
  int channels;  // 3 or 4
};

// The distinct colours of the image's opaque pixels, packed RGB, when there are at
// most maxColors of them; empty otherwise.
VOQ_IMAGEIO_API std::vector<uint8_t> exactPalette(const RgbImage& image, int maxColors);
// At most maxColors representative colours, packed RGB.
VOQ_IMAGEIO_API std::vector<uint8_t> medianCutPalette(const RgbImage& image, int maxColors);

// Maps each pixel to a palette index; a pixel that comes out transparent gets
// transparentIndex (when >= 0). With dither, colour errors are diffused, and with
// ditherAlpha so is coverage (else alpha below 128 is transparent).
// With progress, the rows done are reported as they are finished.
VOQ_IMAGEIO_API void mapToPalette(const RgbImage& image, const std::vector<uint8_t>& palette,
                                  int transparentIndex, bool dither, bool ditherAlpha,
                                  uint8_t* indices, RowProgress* progress = nullptr);

}  // namespace voq::imageio
