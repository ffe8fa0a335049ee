// Filter weights for one axis of a separable resampling, in 2.14 fixed point.
#pragma once

#include <cstdint>
#include <vector>

namespace cg::resample {

enum class Filter {
  Lanczos3,  // sinc(x)·sinc(x/3) on |x| < 3: sharp, for the high quality
  Triangle,  // 1 − |x| on |x| < 1: for the medium quality
};

constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;

struct Taps {
  int n = 0;                     // taps per output; the same for all, unused ones weigh 0
  std::vector<int32_t> start;    // first source index of each output; start + n <= size
  std::vector<int16_t> weights;  // n per output, each output's summing to kWeightOne
  int lo = 0, hi = 0;            // source indices any output reads: [lo, hi)
};

// Output i has its centre at source coordinate first + i·step (source pixel k spans
// [k, k + 1)). When |step| > 1 the filter is widened by |step|, so it averages what it
// skips. Source pixels beyond the edges are left out and the rest renormalised.
Taps makeTaps(int size, double first, double step, int count, Filter filter);

// The filter's value at x (in output pixel units); exposed for reference checks.
double filterValue(Filter filter, double x);
double filterRadius(Filter filter);

}  // namespace cg::resample
