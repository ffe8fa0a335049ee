// Pixel memory that the compositor draws into, and integer pixel boxes.
#pragma once

#include <pixman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace cg::raster {

// Pixels [x0, x1) × [y0, y1), rows counted from the top of the memory.
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
  Box intersect(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
};

struct Surface {
  uint8_t* data = nullptr;
  int width = 0, height = 0;
  size_t stride = 0;
  // pixman's name for the memory: a 32-bit format, PIXMAN_a8, or PIXMAN_g8 for 8-bit
  // grey without alpha (which pixman cannot write, so the compositor converts).
  pixman_format_code_t format = PIXMAN_a8r8g8b8;
  int skipByte = -1;  // byte of a 32-bit pixel that holds no component, or -1

  bool gray() const { return format == PIXMAN_g8; }
  bool opaque() const { return gray() || PIXMAN_FORMAT_A(format) == 0; }
  int bytesPerPixel() const { return PIXMAN_FORMAT_BPP(format) / 8; }
  Box bounds() const { return {0, 0, width, height}; }
};

}  // namespace cg::raster
