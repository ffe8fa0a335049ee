// Separable two-pass resampling of 8-bit premultiplied pixels, the high-quality scaler
// behind image drawing: precomputed integer weights, a horizontal pass into a ring of
// 16-bit rows, a vertical pass out, and for large reductions a box pre-reduction so the
// filter never spans more than a few dozen source pixels. See README.md beside the
// Core Graphics sources for how it was chosen.
#pragma once

#include <cstddef>
#include <cstdint>

#include "coregraphics/resample/taps.h"

namespace cg::resample {

// Output pixel i of an axis has its centre at source coordinate first + i·step, with
// source pixel k spanning [k, k + 1). A negative step mirrors the axis.
struct AxisMap {
  double first = 0.5;
  double step = 1;
};

struct Plane {
  const uint8_t* data = nullptr;
  size_t stride = 0;
  int width = 0, height = 0;
};

struct Target {
  uint8_t* data = nullptr;
  size_t stride = 0;
  int width = 0, height = 0;
};

struct Options {
  int channels = 4;    // 4 (any order) or 1
  int alphaLane = -1;  // channel holding premultiplied alpha, or -1
  // Box-average first when a reduction is large, then filter what remains (at least
  // kBoxRemainder times). Off gives the exact filter, for comparisons.
  bool boxPrereduction = true;
};

// The box pre-reduction leaves at least this much reduction to the filter.
constexpr double kBoxRemainder = 3.0;

// How many threads one resampling may use (at least 1; by default the processors, up
// to 4). Large
// resamplings split their output rows into bands, one a thread; every output row is
// computed the same way whatever the split, so the result does not depend on it.
void setThreads(unsigned count);
unsigned threads();

// False only when working memory cannot be had or the arguments make no sense.
bool resample(const Plane& src, const Target& dst, AxisMap x, AxisMap y, Filter filter,
              const Options& options);

}  // namespace cg::resample
