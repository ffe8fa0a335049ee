// One reference to a pixman image, given back on every path.
#pragma once

#include <pixman.h>

#include <memory>

namespace cg::raster {

struct PixmanUnref {
  void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanUnref>;

inline PixmanImage wrapBits(pixman_format_code_t format, int width, int height, void* bits,
                            size_t stride) {
  return PixmanImage(
      pixman_image_create_bits(format, width, height, static_cast<uint32_t*>(bits), int(stride)));
}

// A solid premultiplied colour from 8-bit components (pixman's 16-bit channels are
// taken back to 8 bits by dropping the low byte, so v·257 keeps v exact).
inline PixmanImage solidImage(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
  pixman_color_t c{uint16_t(r * 257), uint16_t(g * 257), uint16_t(b * 257), uint16_t(a * 257)};
  return PixmanImage(pixman_image_create_solid_fill(&c));
}

}  // namespace cg::raster
