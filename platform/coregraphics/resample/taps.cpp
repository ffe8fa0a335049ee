#include "coregraphics/resample/taps.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cg::resample {
namespace {

double sinc(double x) {
  if (x == 0) return 1;
  double px = std::numbers::pi * x;
  return std::sin(px) / px;
}

}  // namespace

double filterRadius(Filter filter) { return filter == Filter::Lanczos3 ? 3.0 : 1.0; }

double filterValue(Filter filter, double x) {
  x = std::fabs(x);
  if (filter == Filter::Lanczos3) return x < 3 ? sinc(x) * sinc(x / 3) : 0;
  return x < 1 ? 1 - x : 0;
}

Taps makeTaps(int size, double first, double step, int count, Filter filter) {
  Taps t;
  if (size <= 0 || count <= 0) return t;
  const double scale = std::max(1.0, std::fabs(step));
  const double support = filterRadius(filter) * scale;

  std::vector<int> k0(static_cast<size_t>(count)), k1(static_cast<size_t>(count));
  int widest = 1;
  for (int i = 0; i < count; ++i) {
    double c = first + i * step;
    double a = std::ceil(c - support - 0.5), b = std::floor(c + support - 0.5);
    int lo = int(std::clamp(a, 0.0, double(size - 1)));
    int hi = int(std::clamp(b, 0.0, double(size - 1)));
    if (hi < lo) lo = hi = int(std::clamp(std::floor(c), 0.0, double(size - 1)));
    k0[size_t(i)] = lo;
    k1[size_t(i)] = hi;
    widest = std::max(widest, hi - lo + 1);
  }
  // An even count lets the vector kernels take taps in pairs.
  t.n = std::min(size, widest + (widest & 1));
  t.start.resize(size_t(count));
  t.weights.assign(size_t(count) * size_t(t.n), 0);
  t.lo = size;
  t.hi = 0;

  std::vector<double> w(size_t(t.n));
  for (int i = 0; i < count; ++i) {
    double c = first + i * step;
    int lo = k0[size_t(i)], hi = k1[size_t(i)];
    int start = std::min(lo, size - t.n);
    t.start[size_t(i)] = start;
    t.lo = std::min(t.lo, start);
    t.hi = std::max(t.hi, start + t.n);
    std::fill(w.begin(), w.end(), 0.0);
    double sum = 0;
    for (int k = lo; k <= hi; ++k) {
      double v = filterValue(filter, (k + 0.5 - c) / scale);
      w[size_t(k - start)] = v;
      sum += v;
    }
    if (std::fabs(sum) < 1e-9) {
      // Nothing of the filter falls on the image: take the nearest pixel.
      std::fill(w.begin(), w.end(), 0.0);
      w[size_t(lo - start)] = 1;
      sum = 1;
    }
    int16_t* out = &t.weights[size_t(i) * size_t(t.n)];
    int total = 0, largest = 0;
    for (int j = 0; j < t.n; ++j) {
      out[j] = int16_t(std::lround(w[size_t(j)] / sum * kWeightOne));
      total += out[j];
      if (std::abs(out[j]) > std::abs(out[largest])) largest = j;
    }
    out[largest] = int16_t(out[largest] + (kWeightOne - total));
  }
  return t;
}

}  // namespace cg::resample
