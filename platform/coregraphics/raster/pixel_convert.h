// Conversion of stored pixels to the working format of the compositor: 32-bit host
// words 0xAARRGGBB with premultiplied colour (pixman's a8r8g8b8).
#pragma once

#include <cstddef>
#include <cstdint>

#include "coregraphics/cg_geometry.h"
#include "coregraphics/raster/pixel_layout.h"

namespace cg::raster {

// Reads `count` pixels of one row, starting at pixel x. Grey becomes R = G = B, CMYK
// becomes RGB naively, missing alpha becomes opaque, stored non-premultiplied colour
// is premultiplied. decode (2 values per colour component, may be null) remaps the
// colour components as CGImageCreate describes.
void readRow(const PixelLayout& layout, const uint8_t* row, size_t x, size_t count, uint32_t* out,
             const CGFloat* decode);

// For 8-bit 4-component pixels with straight alpha: copies `count` pixels with the
// colour premultiplied, keeping the byte order, and returns the pixman format of the
// result; 0 (nothing written) for any other layout.
pixman_format_code_t premultiplyRow(const PixelLayout& layout, const uint8_t* in, size_t count,
                                    uint8_t* out);

// Grey levels (luminance) of premultiplied words whose alpha is ignored: the result of
// compositing onto an opaque grey surface.
void writeGrayRow(const uint32_t* words, size_t count, uint8_t* out);

// Exact (a·b + 127) / 255 for bytes.
inline uint32_t mul255(uint32_t a, uint32_t b) {
  uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

}  // namespace cg::raster
