#include "coregraphics/resample/resampler.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "coregraphics/raster/scratch.h"
#include "coregraphics/resample/kernels.h"

namespace cg::resample {
namespace {

using raster::Scratch;

int boxFactor(double step) {
  double reduction = std::fabs(step);
  return std::max(1, int(std::floor(reduction / kBoxRemainder)));
}

// Reduced row r of the source: the average of each kx × ky block, for reduced columns
// [lo, hi). Blocks at the right and bottom edges may be smaller.
class BoxRows {
 public:
  BoxRows(const Plane& src, int channels, int kx, int ky, int lo, int hi)
      : src_(src), ch_(channels), kx_(kx), ky_(ky), lo_(lo), hi_(hi) {
    size_t firstColumn = size_t(lo) * size_t(kx);
    size_t lastColumn = std::min(size_t(src.width), size_t(hi) * size_t(kx));
    sumValues_ = (lastColumn - firstColumn) * size_t(channels);
    sums_ = Scratch::borrow(sumValues_ * sizeof(uint32_t));
    row_ = Scratch::borrow(size_t(hi - lo) * size_t(channels));
  }

  bool ok() const { return bool(sums_) && bool(row_); }

  const uint8_t* row(int r) {
    uint32_t* sums = reinterpret_cast<uint32_t*>(sums_.data());
    std::fill_n(sums, sumValues_, 0u);
    const int y0 = r * ky_, y1 = std::min(src_.height, y0 + ky_);
    const size_t firstValue = size_t(lo_) * size_t(kx_) * size_t(ch_);
    for (int y = y0; y < y1; ++y) {
      const uint8_t* in = src_.data + size_t(y) * src_.stride + firstValue;
      for (size_t i = 0; i < sumValues_; ++i) sums[i] += in[i];
    }
    const uint64_t rows = uint64_t(y1 - y0);
    uint8_t* out = row_.data();
    for (int c = lo_; c < hi_; ++c) {
      const int x0 = c * kx_, x1 = std::min(src_.width, x0 + kx_);
      const uint64_t count = rows * uint64_t(x1 - x0);
      // Rounded division by a reciprocal with 32 fraction bits.
      const uint64_t reciprocal = ((uint64_t(1) << 32) + count / 2) / count;
      const uint32_t* s = sums + size_t(x0 - lo_ * kx_) * size_t(ch_);
      for (int k = 0; k < ch_; ++k) {
        uint64_t total = 0;
        for (int x = 0; x < x1 - x0; ++x) total += s[size_t(x) * size_t(ch_) + size_t(k)];
        uint64_t v = (total * reciprocal + (uint64_t(1) << 31)) >> 32;
        out[size_t(c - lo_) * size_t(ch_) + size_t(k)] = uint8_t(std::min<uint64_t>(v, 255));
      }
    }
    return out;
  }

 private:
  const Plane& src_;
  int ch_, kx_, ky_, lo_, hi_;
  size_t sumValues_ = 0;
  Scratch sums_, row_;
};

}  // namespace

bool resample(const Plane& src, const Target& dst, AxisMap x, AxisMap y, Filter filter,
              const Options& o) {
  if (!src.data || !dst.data || src.width <= 0 || src.height <= 0) return false;
  if (o.channels != 1 && o.channels != 4) return false;
  if (dst.width <= 0 || dst.height <= 0) return true;
  if (!std::isfinite(x.first) || !std::isfinite(x.step) || !std::isfinite(y.first) ||
      !std::isfinite(y.step))
    return false;

  const int kx = o.boxPrereduction ? boxFactor(x.step) : 1;
  const int ky = o.boxPrereduction ? boxFactor(y.step) : 1;
  const int width = (src.width + kx - 1) / kx;
  const int height = (src.height + ky - 1) / ky;
  const Taps tx = makeTaps(width, x.first / kx, x.step / kx, dst.width, filter);
  const Taps ty = makeTaps(height, y.first / ky, y.step / ky, dst.height, filter);
  if (tx.n <= 0 || ty.n <= 0) return false;

  const bool boxed = kx > 1 || ky > 1;
  std::optional<BoxRows> box;
  if (boxed) {
    box.emplace(src, o.channels, kx, ky, tx.lo, tx.hi);
    if (!box->ok()) return false;
  }

  // The horizontal results of the last ty.n source rows: the vertical window slides
  // one way, so each row is filtered once.
  const int ringRows = ty.n;
  const size_t values = size_t(dst.width) * size_t(o.channels);
  Scratch ring = Scratch::borrow(size_t(ringRows) * values * sizeof(int16_t));
  if (!ring) return false;
  std::vector<int> held(size_t(ringRows), -1);
  std::vector<const int16_t*> rows(size_t(ty.n));
  int16_t* ringBase = reinterpret_cast<int16_t*>(ring.data());

  for (int j = 0; j < dst.height; ++j) {
    const int first = ty.start[size_t(j)];
    for (int k = 0; k < ty.n; ++k) {
      const int r = first + k;
      const size_t slot = size_t(r % ringRows);
      int16_t* line = ringBase + slot * values;
      if (held[slot] != r) {
        if (boxed)
          filterRow(box->row(r), tx.lo, o.channels, tx, line);
        else
          filterRow(src.data + size_t(r) * src.stride, 0, o.channels, tx, line);
        held[slot] = r;
      }
      rows[size_t(k)] = line;
    }
    combineRows(rows.data(), &ty.weights[size_t(j) * size_t(ty.n)], ty.n, int(values),
                dst.data + size_t(j) * dst.stride, o.channels == 4 ? o.alphaLane : -1);
  }
  return true;
}

}  // namespace cg::resample
