// Compositing onto a surface with the Core Graphics blend modes, on pixman.
//
// The source is multiplied by a global alpha and then combined with the destination
// by the mode's formula (premultiplied colour). A coverage mask, when given, is the
// shape's coverage of each pixel: the result is blended with the old destination by
// it, so a pixel the shape misses keeps its value whatever the mode.
#pragma once

#include <pixman.h>

#include "coregraphics/cg_blend_mode.h"
#include "coregraphics/raster/surface.h"

namespace cg::raster {

struct Source {
  pixman_image_t* image = nullptr;
  // Surface pixel (x, y) reads the source at (x + dx, y + dy), before the source's
  // own transform.
  int dx = 0, dy = 0;
};

// Paints box (inside the surface) of dst. coverage, when not null, is an a8 or a1 image
// whose pixel (0, 0) lies on the box's corner. False only when working memory failed.
bool composite(Surface& dst, const Box& box, CGBlendMode mode, const Source& src, uint8_t alpha,
               pixman_image_t* coverage);

}  // namespace cg::raster
