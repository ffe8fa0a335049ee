// A direct double-precision resampler: every output pixel is the normalised sum of the
// 2-D kernel over the source pixels in reach, with no intermediate rounding and no
// pre-reduction. The yardstick for the fast resampler.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace cgtest {

inline double lanczos3(double x) {
  x = std::fabs(x);
  if (x >= 3) return 0;
  if (x == 0) return 1;
  double px = std::numbers::pi * x;
  return 3 * std::sin(px) * std::sin(px / 3) / (px * px);
}

inline double triangle(double x) { return std::max(0.0, 1 - std::fabs(x)); }

// Weights of one axis: output i centred at first + i·step; source pixels beyond the
// edges are left out and the rest renormalised.
struct AxisWeights {
  std::vector<int> start;
  std::vector<std::vector<double>> w;
};

template <class Kernel>
AxisWeights axisWeights(int size, double first, double step, int count, Kernel kernel,
                        double radius) {
  AxisWeights a;
  const double scale = std::max(1.0, std::fabs(step));
  for (int i = 0; i < count; ++i) {
    double c = first + i * step;
    int lo = std::max(0, int(std::ceil(c - radius * scale - 0.5)));
    int hi = std::min(size - 1, int(std::floor(c + radius * scale - 0.5)));
    std::vector<double> w;
    double sum = 0;
    for (int k = lo; k <= hi; ++k) {
      w.push_back(kernel((k + 0.5 - c) / scale));
      sum += w.back();
    }
    for (double& v : w) v /= sum;
    a.start.push_back(lo);
    a.w.push_back(w);
  }
  return a;
}

// src: w·h pixels of `channels` bytes. Returns doubles (0..255, unclamped).
template <class Kernel>
std::vector<double> resampleReference(const std::vector<uint8_t>& src, int w, int h, int channels,
                                      int outW, int outH, double fx, double sx, double fy,
                                      double sy, Kernel kernel, double radius) {
  AxisWeights ax = axisWeights(w, fx, sx, outW, kernel, radius);
  AxisWeights ay = axisWeights(h, fy, sy, outH, kernel, radius);
  std::vector<double> out(size_t(outW) * outH * channels, 0);
  for (int j = 0; j < outH; ++j)
    for (int i = 0; i < outW; ++i)
      for (size_t b = 0; b < ay.w[size_t(j)].size(); ++b)
        for (size_t a = 0; a < ax.w[size_t(i)].size(); ++a) {
          double weight = ay.w[size_t(j)][b] * ax.w[size_t(i)][a];
          const uint8_t* p = &src[(size_t(ay.start[size_t(j)]) + b) * size_t(w) * channels +
                                  (size_t(ax.start[size_t(i)]) + a) * channels];
          double* o = &out[(size_t(j) * outW + i) * channels];
          for (int c = 0; c < channels; ++c) o[c] += weight * p[c];
        }
  return out;
}

// A photograph-like test picture: smooth shading, mid-frequency texture, fine noise and
// hard edges, premultiplied RGBA with alpha varying across it.
inline std::vector<uint8_t> photoLike(int w, int h, unsigned seed, bool withAlpha) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0, 12);
  std::vector<uint8_t> px(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double a = withAlpha ? 0.55 + 0.45 * std::sin(x * 0.011 + y * 0.007) : 1.0;
      bool edge = ((x / 97) + (y / 61)) % 2 == 0;
      for (int c = 0; c < 3; ++c) {
        double v = 120 + 70 * std::sin(x * 0.013 * (c + 1) + y * 0.004) * std::cos(y * 0.009 + c) +
                   25 * std::sin((x + 2 * y) * 0.21 + c) + noise(random) + (edge ? 20 : -20);
        v = std::clamp(v, 0.0, 255.0) * a;
        px[(size_t(y) * w + x) * 4 + c] = uint8_t(std::lround(v));
      }
      px[(size_t(y) * w + x) * 4 + 3] = uint8_t(std::lround(a * 255));
    }
  return px;
}

}  // namespace cgtest
