// The pixels a shape touches, and how much of each, in surface pixel space (x right,
// y down from the top row of memory).
#pragma once

#include "coregraphics/raster/pixman_image.h"
#include "coregraphics/raster/scratch.h"
#include "coregraphics/raster/surface.h"

namespace cg::raster {

struct Shape {
  Box box;              // touched pixels, clipped
  Scratch maskBits;     // memory behind mask (declared first: it must outlive it)
  PixmanImage mask;     // per-pixel coverage over box (a8 or a1); null when complete
  bool failed = false;  // working memory could not be had
};

// The axis-aligned rectangle [x0, x1) × [y0, y1). Edges within 1/1000 of a pixel
// boundary count as on it. Without antialiasing a pixel is in when its centre is.
Shape rectShape(double x0, double y0, double x1, double y1, const Box& clip, bool antialias);

// The convex quadrilateral with corners p[0..3] in order around it.
Shape quadShape(const double (&p)[4][2], const Box& clip, bool antialias);

}  // namespace cg::raster
