// The meaning of a bitmap's bits: which components a pixel holds, in which order,
// how wide, and whether pixman can read or write the memory as it is.
#pragma once

#include <pixman.h>

#include <cstddef>
#include <optional>

#include "coregraphics/cg_bitmap_info.h"
#include "coregraphics/cg_color_space.h"

namespace cg::raster {

struct PixelLayout {
  CGColorSpaceModel model = kCGColorSpaceModelRGB;  // Unknown for alpha-only pixels
  int colorComponents = 3;                          // 0 (alpha only), 1, 3 or 4
  int bitsPerComponent = 8;                         // 1, 2, 4, 8, 16 or 32 (float)
  int bitsPerPixel = 32;
  CGImageAlphaInfo alphaInfo = kCGImageAlphaPremultipliedLast;
  bool floatComponents = false;
  int swapUnit = 0;  // bytes are reversed in groups of 2 or 4 (little byte orders)

  bool hasAlpha() const;       // an alpha component is stored
  bool premultiplied() const;  // colour already multiplied by alpha
  int slots() const;           // components stored per pixel, skip included
  int alphaSlot() const;       // -1 when none
  int skipSlot() const;        // -1 when none
  int colorSlot(int k) const;  // slot of colour component k
  // Where byte number `logical` of a pixel, counted in the big-endian order the
  // components are named in, lies in memory once the byte order is applied.
  int physicalByte(int logical) const;
  // Offset of a slot's first (most significant) byte, for 8-bit components.
  int byteOfSlot(int slot) const;
  size_t bytesPerRowFor(size_t width) const;  // ceil(width·bits per pixel / 8)
};

// The layout for an image or context description; nothing when the combination is
// not one this library can read. space may be null only for alpha-only pixels.
std::optional<PixelLayout> describePixels(size_t bitsPerComponent, size_t bitsPerPixel,
                                          CGColorSpaceRef space, CGBitmapInfo info);

// The pixman format that reads these pixels exactly as stored (colour premultiplied
// or absent), or 0. Grey gives PIXMAN_g8, which needs grayPalette() to be read.
pixman_format_code_t pixmanFormatOf(const PixelLayout& layout);

// The palette that lets pixman read PIXMAN_g8 as grey.
const pixman_indexed_t* grayPalette();

}  // namespace cg::raster
