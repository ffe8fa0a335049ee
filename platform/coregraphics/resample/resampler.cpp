#include "coregraphics/resample/resampler.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "coregraphics/raster/scratch.h"
#include "coregraphics/resample/kernels.h"
#include "coregraphics/resample/kernels_avx2.h"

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
    const size_t firstColumn = size_t(lo) * size_t(kx);
    const size_t lastColumn = std::min(size_t(src.width), size_t(hi) * size_t(kx));
    firstValue_ = firstColumn * size_t(channels);
    sumValues_ = (lastColumn - firstColumn) * size_t(channels);
    // 16-bit sums while a column of ky bytes cannot overflow them.
    wide_ = size_t(ky) * 255 > 65535;
    sums_ = Scratch::borrow(sumValues_ * (wide_ ? sizeof(uint32_t) : sizeof(uint16_t)));
    row_ = Scratch::borrow(size_t(hi - lo) * size_t(channels));
  }

  bool ok() const { return bool(sums_) && bool(row_); }

  const uint8_t* row(int r) {
    if (wide_) return reduce(r, reinterpret_cast<uint32_t*>(sums_.data()));
    return reduce(r, reinterpret_cast<uint16_t*>(sums_.data()));
  }

 private:
  template <class Sum>
  const uint8_t* reduce(int r, Sum* __restrict sums) {
    const int y0 = r * ky_, y1 = std::min(src_.height, y0 + ky_);
    const size_t n = sumValues_;
    const uint8_t* __restrict first = src_.data + size_t(y0) * src_.stride + firstValue_;
    size_t done = 0;
    if constexpr (sizeof(Sum) == 2) {
      if (avx2::available()) done = avx2::sumColumns(first, src_.stride, y1 - y0, n, sums);
    }
#if defined(__SSE2__)
    // All rows of the block in one sweep: one stream a row for the prefetcher, and
    // each sum written once.
    if constexpr (sizeof(Sum) == 2) {
      const __m128i zero = _mm_setzero_si128();
      for (; done + 32 <= n; done += 32) {
        __m128i a = zero, b = zero, c = zero, d = zero;
        const uint8_t* in = first + done;
        for (int y = y0; y < y1; ++y, in += src_.stride) {
          if ((done & 63) == 0) _mm_prefetch(reinterpret_cast<const char*>(in) + 2048, _MM_HINT_T0);
          const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
          const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16));
          a = _mm_add_epi16(a, _mm_unpacklo_epi8(v, zero));
          b = _mm_add_epi16(b, _mm_unpackhi_epi8(v, zero));
          c = _mm_add_epi16(c, _mm_unpacklo_epi8(w, zero));
          d = _mm_add_epi16(d, _mm_unpackhi_epi8(w, zero));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + done), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + done + 8), b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + done + 16), c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + done + 24), d);
      }
    }
#endif
    for (size_t i = done; i < n; ++i) sums[i] = first[i];
    for (int y = y0 + 1; y < y1; ++y) {
      const uint8_t* __restrict in = src_.data + size_t(y) * src_.stride + firstValue_;
      for (size_t i = done; i < n; ++i) sums[i] = Sum(sums[i] + in[i]);
    }
    const int rows = y1 - y0;
    uint8_t* out = row_.data();
    int c = lo_;
#if defined(__SSE2__)
    if (ch_ == 4 && sizeof(Sum) == 2) {
      // Whole blocks first: one divisor for all of them.
      const int whole = std::min(hi_, src_.width / kx_);
      const __m128 scale = _mm_set1_ps(1.0f / float(kx_ * rows));
      const __m128 half = _mm_set1_ps(0.5f);
      const __m128i zero = _mm_setzero_si128();
      const Sum* s = sums;
      uint8_t* o = out;
      auto load = [zero](const Sum* p) {
        return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
      };
      auto level = [scale, half](__m128i sum) {
        return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(sum), scale), half));
      };
      const size_t block = size_t(kx_) * 4;
      for (; c + 1 < whole; c += 2, o += 8, s += 2 * block) {
        __m128i acc0 = zero, acc1 = zero;
        for (int x = 0; x < kx_; ++x) {
          acc0 = _mm_add_epi32(acc0, load(s + 4 * x));
          acc1 = _mm_add_epi32(acc1, load(s + block + 4 * x));
        }
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(level(acc0), level(acc1)), zero);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o), bytes);
      }
      for (; c < whole; ++c, o += 4) {
        __m128i acc = zero;
        for (int x = 0; x < kx_; ++x, s += 4)
          acc = _mm_add_epi32(
              acc, _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)), zero));
        const __m128i i32 =
            _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(acc), scale), half));
        const int32_t word = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(i32, zero), zero));
        std::memcpy(o, &word, 4);
      }
    }
#endif
    for (; c < hi_; ++c) {
      const int x0 = c * kx_, x1 = std::min(src_.width, x0 + kx_);
      const int count = x1 - x0;
      const float scale = 1.0f / float(count * rows);
      const Sum* s = sums + size_t(x0 - lo_ * kx_) * size_t(ch_);
      uint8_t* o = out + size_t(c - lo_) * size_t(ch_);
#if defined(__SSE2__)
      if (ch_ == 4 && sizeof(Sum) == 2) {
        const __m128i zero = _mm_setzero_si128();
        __m128i acc = zero;
        for (int x = 0; x < count; ++x, s += 4)
          acc = _mm_add_epi32(
              acc, _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)), zero));
        __m128 v =
            _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(acc), _mm_set1_ps(scale)), _mm_set1_ps(0.5f));
        __m128i i32 = _mm_cvttps_epi32(v);
        __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(i32, zero), zero);
        int32_t word = _mm_cvtsi128_si32(bytes);
        std::memcpy(o, &word, 4);
        continue;
      }
#endif
      if (ch_ == 4) {
        uint32_t a0 = 0, a1 = 0, a2 = 0, a3 = 0;
        for (int x = 0; x < count; ++x, s += 4) {
          a0 += s[0];
          a1 += s[1];
          a2 += s[2];
          a3 += s[3];
        }
        o[0] = uint8_t(float(a0) * scale + 0.5f);
        o[1] = uint8_t(float(a1) * scale + 0.5f);
        o[2] = uint8_t(float(a2) * scale + 0.5f);
        o[3] = uint8_t(float(a3) * scale + 0.5f);
      } else {
        uint32_t a = 0;
        for (int x = 0; x < count; ++x) a += s[x];
        o[0] = uint8_t(float(a) * scale + 0.5f);
      }
    }
    return out;
  }

  const Plane& src_;
  int ch_, kx_, ky_, lo_, hi_;
  size_t firstValue_ = 0, sumValues_ = 0;
  bool wide_ = false;
  Scratch sums_, row_;
};

// The output rows [j0, j1) of a resampling whose taps are made: a band of its own,
// which reads (and box-reduces and filters horizontally) the source rows it needs.
struct Pass {
  const Plane& src;
  const Target& dst;
  const Taps& tx;
  const Taps& ty;
  int kx, ky, channels, alphaLane;

  bool rows(int j0, int j1) const {
    const bool boxed = kx > 1 || ky > 1;
    std::optional<BoxRows> box;
    if (boxed) {
      box.emplace(src, channels, kx, ky, tx.lo, tx.hi);
      if (!box->ok()) return false;
    }
    // The horizontal results of the last ty.n source rows: the vertical window slides
    // one way, so each row is filtered once.
    const int ringRows = ty.n;
    const size_t values = size_t(dst.width) * size_t(channels);
    Scratch ring = Scratch::borrow(size_t(ringRows) * values * sizeof(int16_t));
    if (!ring) return false;
    std::vector<int> held(size_t(ringRows), -1);
    std::vector<const int16_t*> lines(size_t(ty.n));
    int16_t* ringBase = reinterpret_cast<int16_t*>(ring.data());
    for (int j = j0; j < j1; ++j) {
      const int first = ty.start[size_t(j)];
      for (int k = 0; k < ty.n; ++k) {
        const int r = first + k;
        const size_t slot = size_t(r % ringRows);
        int16_t* line = ringBase + slot * values;
        if (held[slot] != r) {
          if (boxed)
            filterRow(box->row(r), tx.lo, channels, tx, line);
          else
            filterRow(src.data + size_t(r) * src.stride, 0, channels, tx, line);
          held[slot] = r;
        }
        lines[size_t(k)] = line;
      }
      combineRows(lines.data(), &ty.weights[size_t(j) * size_t(ty.n)], ty.n, int(values),
                  dst.data + size_t(j) * dst.stride, alphaLane);
    }
    return true;
  }
};

// A few threads by default: the bands' memory traffic stops paying beyond that.
std::atomic<unsigned> threadCount{std::clamp(std::thread::hardware_concurrency(), 1u, 4u)};

// Below this many source bytes read a resampling stays on one thread: starting threads
// costs more than it saves.
constexpr size_t kBytesPerThread = size_t(4) << 20;

}  // namespace

void setThreads(unsigned count) { threadCount.store(std::max(1u, count)); }
unsigned threads() { return threadCount.load(); }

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
  const Pass pass{src, dst, tx, ty, kx, ky, o.channels, o.channels == 4 ? o.alphaLane : -1};

  // Bands of at least a few output rows each, so that the rows two bands both filter
  // (the vertical filter's overlap) stay a small share.
  const size_t bytesRead =
      size_t(tx.hi - tx.lo) * size_t(kx) * size_t(ty.hi - ty.lo) * size_t(ky) * size_t(o.channels);
  const int bands = int(
      std::min<size_t>({threads(), size_t(dst.height) / 8 + 1, bytesRead / kBytesPerThread + 1}));
  if (bands <= 1) return pass.rows(0, dst.height);
  std::vector<std::thread> workers;
  std::vector<char> done(size_t(bands), 0);
  auto bandRows = [&](int b) {
    return std::pair{int(int64_t(dst.height) * b / bands),
                     int(int64_t(dst.height) * (b + 1) / bands)};
  };
  workers.reserve(size_t(bands - 1));
  int b = 1;
  try {
    for (; b < bands; ++b)
      workers.emplace_back([&pass, &done, bandRows, b] {
        auto [j0, j1] = bandRows(b);
        done[size_t(b)] = pass.rows(j0, j1);
      });
  } catch (const std::system_error&) {
    // No more threads to be had: this one does the rest.
  }
  auto [j0, j1] = bandRows(0);
  bool ok = pass.rows(j0, j1);
  for (int rest = b; rest < bands; ++rest) {
    auto [r0, r1] = bandRows(rest);
    done[size_t(rest)] = pass.rows(r0, r1);
  }
  for (std::thread& t : workers) t.join();
  for (int i = 1; i < bands; ++i) ok = ok && done[size_t(i)];
  return ok;
}

}  // namespace cg::resample
