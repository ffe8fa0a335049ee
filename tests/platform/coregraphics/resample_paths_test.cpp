// The resampler's fast paths: the AVX2 loops give the SSE2 loops' bytes exactly, any
// number of threads gives one thread's bytes, and edge sizes (one pixel, odd sizes,
// enlarging, extreme ratios) stay within a stated distance of a direct Lanczos-3.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "coregraphics/resample/kernels_avx2.h"
#include "coregraphics/resample/resampler.h"
#include "resample_reference.h"

namespace {

using cgtest::lanczos3;
using cgtest::photoLike;
using cgtest::resampleReference;
namespace rs = cg::resample;

struct Scaling {
  int w, h, ow, oh;
  bool mirrored = false;
};

std::vector<uint8_t> resampled(const std::vector<uint8_t>& src, const Scaling& s, int channels,
                               bool box = true) {
  std::vector<uint8_t> out(size_t(s.ow) * size_t(s.oh) * size_t(channels));
  const double sx = double(s.w) / s.ow, sy = double(s.h) / s.oh;
  rs::Options o;
  o.channels = channels;
  o.alphaLane = channels == 4 ? 3 : -1;
  o.boxPrereduction = box;
  const rs::AxisMap x = s.mirrored ? rs::AxisMap{s.w - sx / 2, -sx} : rs::AxisMap{sx / 2, sx};
  EXPECT_TRUE(rs::resample({src.data(), size_t(s.w) * size_t(channels), s.w, s.h},
                           {out.data(), size_t(s.ow) * size_t(channels), s.ow, s.oh}, x,
                           {sy / 2, sy}, rs::Filter::Lanczos3, o));
  return out;
}

// Resets what a test switched.
struct Defaults {
  ~Defaults() {
    rs::avx2::setEnabled(true);
    rs::setThreads(1);
  }
};

TEST(ResamplerPaths, AVX2GivesTheSSE2LoopsBytes) {
  if (!rs::avx2::available()) GTEST_SKIP() << "the processor has no AVX2";
  Defaults defaults;
  // Odd and even output counts (the AVX2 loop takes two pixels at a time), tap counts
  // of every remainder, rows of fewer than 32 values, mirrored, box-reduced.
  const Scaling cases[] = {{1, 1, 1, 1},           {1, 1, 7, 3},      {3, 2, 1, 1},
                           {37, 23, 111, 69},      {100, 60, 33, 21}, {100, 60, 34, 20},
                           {640, 480, 61, 47},     {640, 480, 7, 5},  {401, 3, 9, 2},
                           {97, 41, 300, 5, true}, {1000, 2, 3, 1},   {5, 700, 2, 9}};
  for (const Scaling& s : cases)
    for (int channels : {4, 1}) {
      std::vector<uint8_t> src = photoLike(s.w, s.h, 7, true);
      if (channels == 1)
        for (size_t i = 0; i < size_t(s.w) * size_t(s.h); ++i) src[i] = src[4 * i + 1];
      rs::avx2::setEnabled(true);
      const std::vector<uint8_t> wide = resampled(src, s, channels);
      rs::avx2::setEnabled(false);
      const std::vector<uint8_t> narrow = resampled(src, s, channels);
      EXPECT_EQ(wide, narrow) << s.w << "x" << s.h << " -> " << s.ow << "x" << s.oh << ", "
                              << channels << " channel(s)";
    }
}

TEST(ResamplerPaths, ThreadsGiveOneThreadsBytes) {
  Defaults defaults;
  // Large enough to be split (a few MB read), with band edges at odd rows.
  const Scaling cases[] = {
      {2048, 1100, 203, 101}, {1600, 1500, 1599, 37}, {1200, 1201, 2400, 2403}};
  for (const Scaling& s : cases) {
    const std::vector<uint8_t> src = photoLike(s.w, s.h, 11, true);
    rs::setThreads(1);
    const std::vector<uint8_t> one = resampled(src, s, 4);
    for (unsigned n : {2u, 3u, 8u}) {
      rs::setThreads(n);
      EXPECT_EQ(resampled(src, s, 4), one) << s.w << "x" << s.h << " on " << n << " threads";
    }
  }
}

TEST(ResamplerPaths, EdgeSizesStayNearTheDirectFilter) {
  // Largest distance in levels from the direct filter (colour and alpha) of the exact
  // filter (no box pre-reduction), and mean and largest distance of the default path.
  // The exact filter rounds once, to within half a level, but for a reduction of 1333
  // times, whose 8000 taps each round their 2.14 weight. The box pre-reduction of
  // reductions of 6 times and more adds up to a level on average where a few outputs
  // each span many boxes, and stays near a quarter level on pictures of some size.
  struct Case {
    Scaling s;
    double exactLargest, mean, largest;
  } cases[] = {
      {{1, 1, 1, 1}, 0.0, 0.0, 0.0},
      {{1, 1, 9, 4}, 0.0, 0.0, 0.0},
      {{9, 4, 1, 1}, 0.5, 0.4, 0.5},
      {{1, 200, 1, 7}, 0.5, 0.6, 3.2},
      {{333, 1, 17, 1}, 0.55, 0.5, 1.3},
      {{31, 17, 97, 53}, 0.55, 0.25, 0.55},
      {{2, 3, 301, 299}, 0.55, 0.25, 0.55},
      {{1000, 3, 7, 1}, 0.55, 1.1, 3.9},
      {{4000, 6, 3, 2}, 2.3, 1.15, 3.0},
      {{640, 480, 63, 47}, 0.55, 0.3, 2.2},
      {{97, 41, 300, 5, true}, 0.55, 0.55, 4.2},
      {{3, 1000, 2, 1000}, 0.55, 0.25, 0.55},
  };
  for (const Case& c : cases) {
    const Scaling& s = c.s;
    const std::vector<uint8_t> src = photoLike(s.w, s.h, 3, true);
    const double sx = double(s.w) / s.ow, sy = double(s.h) / s.oh;
    std::vector<double> ref =
        s.mirrored
            ? resampleReference(src, s.w, s.h, 4, s.ow, s.oh, s.w - sx / 2, -sx, sy / 2, sy,
                                lanczos3, 3)
            : resampleReference(src, s.w, s.h, 4, s.ow, s.oh, sx / 2, sx, sy / 2, sy, lanczos3, 3);
    for (bool box : {false, true}) {
      const std::vector<uint8_t> got = resampled(src, s, 4, box);
      double total = 0, largest = 0;
      for (size_t i = 0; i < got.size(); ++i) {
        double want = std::clamp(ref[i], 0.0, 255.0);
        // Colour is kept at or below alpha after the filter's negative lobes.
        if (i % 4 != 3) want = std::min(want, std::clamp(ref[i - i % 4 + 3], 0.0, 255.0));
        const double d = std::fabs(got[i] - want);
        total += d;
        largest = std::max(largest, d);
      }
      const double mean = total / double(got.size());
      const std::string what = std::to_string(s.w) + "x" + std::to_string(s.h) + " -> " +
                               std::to_string(s.ow) + "x" + std::to_string(s.oh) +
                               (box ? " (box)" : " (exact)");
      if (box) {
        EXPECT_LE(mean, c.mean + 0.01) << what;
        EXPECT_LE(largest, c.largest + 0.01) << what;
      } else {
        EXPECT_LE(largest, c.exactLargest + 0.01) << what;
      }
    }
  }
}

}  // namespace
