#include "coregraphics/raster/coverage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace cg::raster {
namespace {

constexpr double kSnap = 1e-3;

double snap(double v) {
  double r = std::round(v);
  return std::fabs(v - r) < kSnap ? r : v;
}

// Pixel bounds, kept inside int range before the clip does the rest.
int floorToInt(double v) { return int(std::clamp(std::floor(v), -1073741824.0, 1073741824.0)); }
int ceilToInt(double v) { return int(std::clamp(std::ceil(v), -1073741824.0, 1073741824.0)); }

// Coverage of pixel i by the span [a, b).
double spanCoverage(int i, double a, double b) {
  return std::clamp(std::min(b, double(i + 1)) - std::max(a, double(i)), 0.0, 1.0);
}

}  // namespace

Shape rectShape(double x0, double y0, double x1, double y1, const Box& clip, bool antialias) {
  Shape s;
  if (!(x1 > x0) || !(y1 > y0)) return s;
  x0 = snap(x0);
  y0 = snap(y0);
  x1 = snap(x1);
  y1 = snap(y1);
  if (!antialias) {
    // Pixel centres inside the rectangle.
    s.box = Box{ceilToInt(x0 - 0.5), ceilToInt(y0 - 0.5), ceilToInt(x1 - 0.5), ceilToInt(y1 - 0.5)}
                .intersect(clip);
    return s;
  }
  s.box = Box{floorToInt(x0), floorToInt(y0), ceilToInt(x1), ceilToInt(y1)}.intersect(clip);
  if (s.box.empty()) return s;
  bool whole =
      x0 == std::floor(x0) && x1 == std::floor(x1) && y0 == std::floor(y0) && y1 == std::floor(y1);
  if (whole) return s;
  const int w = s.box.width(), h = s.box.height();
  std::vector<double> cx(static_cast<size_t>(w)), cy(static_cast<size_t>(h));
  for (int i = 0; i < w; ++i) cx[size_t(i)] = spanCoverage(s.box.x0 + i, x0, x1);
  for (int j = 0; j < h; ++j) cy[size_t(j)] = spanCoverage(s.box.y0 + j, y0, y1);
  const size_t stride = (size_t(w) + 3) & ~size_t(3);
  s.maskBits = Scratch::borrow(stride * size_t(h));
  if (!s.maskBits) {
    s.failed = true;
    return s;
  }
  for (int j = 0; j < h; ++j) {
    uint8_t* row = s.maskBits.data() + size_t(j) * stride;
    for (int i = 0; i < w; ++i)
      row[i] = uint8_t(std::lround(cx[size_t(i)] * cy[size_t(j)] * 255.0));
  }
  s.mask = wrapBits(PIXMAN_a8, w, h, s.maskBits.data(), stride);
  return s;
}

Shape quadShape(const double (&p)[4][2], const Box& clip, bool antialias) {
  Shape s;
  double minX = std::numeric_limits<double>::infinity(), minY = minX;
  double maxX = -minX, maxY = -minX;
  for (const auto& q : p) {
    if (!std::isfinite(q[0]) || !std::isfinite(q[1])) return s;
    minX = std::min(minX, q[0]);
    maxX = std::max(maxX, q[0]);
    minY = std::min(minY, q[1]);
    maxY = std::max(maxY, q[1]);
  }
  s.box = Box{floorToInt(minX), floorToInt(minY), ceilToInt(maxX), ceilToInt(maxY)}.intersect(clip);
  if (s.box.empty()) return s;
  const int w = s.box.width(), h = s.box.height();
  const pixman_format_code_t format = antialias ? PIXMAN_a8 : PIXMAN_a1;
  const size_t stride = antialias ? (size_t(w) + 3) & ~size_t(3) : (size_t(w) + 31) / 32 * 4;
  s.maskBits = Scratch::borrow(stride * size_t(h));
  if (!s.maskBits) {
    s.failed = true;
    return s;
  }
  std::fill_n(s.maskBits.data(), stride * size_t(h), uint8_t(0));
  s.mask = wrapBits(format, w, h, s.maskBits.data(), stride);
  auto fixed = [](double v) { return pixman_double_to_fixed(v); };
  pixman_triangle_t tris[2];
  const int order[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (int t = 0; t < 2; ++t) {
    pixman_point_fixed_t* v[3] = {&tris[t].p1, &tris[t].p2, &tris[t].p3};
    for (int k = 0; k < 3; ++k) {
      v[k]->x = fixed(p[order[t][k]][0] - s.box.x0);
      v[k]->y = fixed(p[order[t][k]][1] - s.box.y0);
    }
  }
  pixman_add_triangles(s.mask.get(), 0, 0, 2, tris);
  return s;
}

}  // namespace cg::raster
