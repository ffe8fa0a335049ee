// Host Doubles as the 32-bit CGFloats of AppKit's geometry and fractions.
#pragma once

#include <cfloat>

#include "coregraphics/cg_geometry.h"

namespace voq {

// The value as a CGFloat, kept within the float range (NaN stays NaN).
inline CGFloat NarrowToCGFloat(double value) {
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<CGFloat>(value);
}

}  // namespace voq
