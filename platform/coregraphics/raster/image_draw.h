// Drawing a CGImage onto a surface through an affine map, with the filter that the
// interpolation quality asks for.
#pragma once

#include "coregraphics/cg_blend_mode.h"
#include "coregraphics/raster/surface.h"

class CGImage;

namespace cg::raster {

// x' = a·u + c·v + tx, y' = b·u + d·v + ty.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

// How a scaled image is filtered.
enum class Sampling { Nearest, Bilinear, Triangle, Lanczos };

// The filter for a quality: none is nearest, low bilinear, medium bilinear when
// enlarging and a widened triangle when reducing, high the Lanczos resampler (bilinear
// when the image is only moved by a fraction of a pixel); default is high for
// reductions and low otherwise.
Sampling samplingFor(CGInterpolationQuality quality, bool reducing, bool unitScale);

// Draws image, whose pixel (u, v) (v from the top row) lands at m(u, v) in surface
// pixels, inside clip. False only when working memory failed.
bool drawImage(Surface& surface, const Box& clip, const Affine& m, const CGImage& image,
               CGBlendMode mode, uint8_t alpha, CGInterpolationQuality quality, bool antialias);

}  // namespace cg::raster
