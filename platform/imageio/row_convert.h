// Row conversions between byte-sample layouts that need no wide rows: 8-bit grey or RGB
// pixels of 1 to 4 bytes (alpha first, last or none, premultiplied or not, a padding
// byte), and 8 <-> 16 bits of one layout. Each gives exactly the bytes the wide-row
// path gives; they exist because that path costs ten times as much.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imageio/pixel_buffer.h"

namespace voq::imageio {

// Converts one row of `width` pixels from src's layout to dst's; null when the pair is
// not one of these conversions (the caller takes the wide-row path then).
using RowConverter = void (*)(const uint8_t* in, uint8_t* out, size_t width);
RowConverter directRowConverter(const PixelLayout& src, const PixelLayout& dst,
                                bool flattenOnWhite);

// The bytes of a row that hold pixels (the rest up to bytesPerRow is padding).
inline size_t pixelBytesOfRow(const PixelLayout& l) {
  return (size_t(l.width) * l.bitsPerPixel + 7) / 8;
}

}  // namespace voq::imageio
