// Scaled image drawing with each interpolation quality, and the quality bar of the
// high-quality resampler against a direct double-precision Lanczos-3.
#include <thread>

#include "cg_test_support.h"
#include "coregraphics/resample/resampler.h"
#include "resample_reference.h"

using namespace cgtest;

namespace {

// A one-row grey ramp image of the given levels, premultiplied RGBA.
Ref<CGImage> rampImage(const std::vector<int>& levels) {
  auto space = rgb();
  std::vector<uint8_t> bytes;
  // Alpha is 255 throughout, so the premultiplied bytes equal the levels themselves.
  for (int v : levels) bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v), uint8_t(v), 255});
  return imageFromBytes(bytes, levels.size(), 1, 8, 32, levels.size() * 4, space.get(),
                        kCGImageAlphaPremultipliedLast);
}

// Draws the image over the full width of a context one pixel high, so only the horizontal axis is
// resampled. Red alone is read back, since the test images are grey.
std::vector<int> drawnRow(CGImageRef image, size_t width, CGInterpolationQuality quality) {
  auto c = rgbaContext(width, 1);
  CGContextSetInterpolationQuality(c.get(), quality);
  CGContextDrawImage(c.get(), CGRectMake(0, 0, CGFloat(width), 1), image);
  std::vector<int> row;
  for (size_t x = 0; x < width; ++x) row.push_back(rgbaAt(c.get(), x, 0).r);
  return row;
}

void expectLevels(const std::vector<int>& got, const std::vector<double>& want, double tolerance,
                  const char* what) {
  // A size mismatch ends this helper before the loop, which indexes both vectors by the same i. It
  // does not end the calling test.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(got[i], want[i], tolerance) << what << " pixel " << i;
}

// Resamples one channel of one row. The vertical axis has centre 0.5 and step 1 over a single row,
// so its only weight normalises to 1 and leaves the horizontal result unchanged.
std::vector<double> referenceRow(const std::vector<int>& levels, size_t width, bool lanczos) {
  std::vector<uint8_t> src;
  for (int v : levels) src.push_back(uint8_t(v));
  // Source pixels per output pixel; the first output centre lies half a step in. Twelve levels
  // drawn 5 wide give a step of 2.4 and a first centre at 1.2.
  double step = double(levels.size()) / double(width);
  auto out = lanczos ? resampleReference(src, int(levels.size()), 1, 1, int(width), 1, step / 2,
                                         step, 0.5, 1, lanczos3, 3)
                     : resampleReference(src, int(levels.size()), 1, 1, int(width), 1, step / 2,
                                         step, 0.5, 1, triangle, 1);
  // Lanczos has negative lobes, so the unrounded sums can leave 0..255, which the drawn bytes
  // cannot.
  for (double& v : out) v = std::clamp(v, 0.0, 255.0);
  return out;
}

class ScalingTest : public BooksTest {};

TEST_F(ScalingTest, NoneRepeatsPixels) {
  // Six outputs over three pixels give a step of 0.5: centres 0.25 and 0.75 both fall in the first
  // pixel, so each level appears twice. The tolerance is 0 because no levels are mixed.
  auto image = rampImage({0, 100, 200});
  expectLevels(drawnRow(image.get(), 6, kCGInterpolationNone), {0, 0, 100, 100, 200, 200}, 0,
               "enlarged");
  // The step is 2, with centres at 1, 3 and 5. Centre 1 lies between the pixels holding 10 and 20,
  // and 10 is expected.
  auto wide = rampImage({10, 20, 30, 40, 50, 60});
  // Each output centre falls on a boundary between two pixels; the left one is taken.
  expectLevels(drawnRow(wide.get(), 3, kCGInterpolationNone), {10, 30, 50}, 0, "reduced");
}

TEST_F(ScalingTest, LowInterpolatesLinearlyWithEdgesHeld) {
  // The output at 0.75 is a quarter of the way between the two pixel centres, giving 0.25 * 255 =
  // 63.75. The one at 0.25 lies before the first centre and holds the edge level 0.
  auto image = rampImage({0, 255});
  // Centres at source 0.25, 0.75, 1.25, 1.75 between pixel centres 0.5 and 1.5.
  expectLevels(drawnRow(image.get(), 4, kCGInterpolationLow), {0, 63.75, 191.25, 255}, 1,
               "enlarged");
}

TEST_F(ScalingTest, MediumReducesWithAWidenedTriangle) {
  std::vector<int> levels = {0, 40, 80, 120, 160, 200, 240, 250};
  auto image = rampImage(levels);
  // At a step of 2 the triangle reaches two source pixels each way. The first output, centred at
  // 1, weights 0, 40 and 80 by 0.75, 0.75 and 0.25; divided by their sum 1.75 that is about 28.6.
  expectLevels(drawnRow(image.get(), 4, kCGInterpolationMedium), referenceRow(levels, 4, false), 1,
               "reduced");
  auto two = rampImage({0, 255});
  expectLevels(drawnRow(two.get(), 4, kCGInterpolationMedium), {0, 63.75, 191.25, 255}, 1,
               "enlarged like low");
}

TEST_F(ScalingTest, HighAndDefaultFollowLanczos) {
  // Sharp alternations and the 0, 0, 255, 255 step bring out the negative lobes, so a plain linear
  // or triangle filter would miss the reference by more than the one level allowed.
  std::vector<int> levels = {10, 250, 30, 200, 0, 0, 255, 255, 100, 90, 80, 70};
  auto image = rampImage(levels);
  expectLevels(drawnRow(image.get(), 5, kCGInterpolationHigh), referenceRow(levels, 5, true), 1,
               "reduced");
  // When enlarging, the reference kernel keeps its reach of 3 source pixels; in the reduction to 5
  // it was widened by the step of 2.4.
  expectLevels(drawnRow(image.get(), 31, kCGInterpolationHigh), referenceRow(levels, 31, true), 1,
               "enlarged");
  // Default: the high filter when reducing, the low one when enlarging.
  expectLevels(drawnRow(image.get(), 5, kCGInterpolationDefault), referenceRow(levels, 5, true), 1,
               "default reduced");
  auto two = rampImage({0, 255});
  expectLevels(drawnRow(two.get(), 4, kCGInterpolationDefault), {0, 63.75, 191.25, 255}, 1,
               "default enlarged");
}

TEST_F(ScalingTest, AnImageThatAsksNotToInterpolateIsNotInterpolated) {
  auto space = rgb();
  std::vector<uint8_t> bytes = {0, 0, 0, 255, 255, 255, 255, 255};
  cg::AlignedBuffer copy = cg::AlignedBuffer::allocate(bytes.size(), true);
  std::memcpy(copy.data(), bytes.data(), bytes.size());
  auto provider = adopt(CGDataProvider::alloc()->initWithBuffer(std::move(copy)));
  // The false argument is the image's own interpolation flag. It has to win over the high quality
  // set on the context, so black and white each repeat twice with no grey between them.
  auto image = adopt(CGImageCreate(2, 1, 8, 32, 8, space.get(), kCGImageAlphaPremultipliedLast,
                                   provider.get(), nullptr, false, kCGRenderingIntentDefault));
  expectLevels(drawnRow(image.get(), 4, kCGInterpolationHigh), {0, 0, 255, 255}, 0, "blocky");
}

// Overshoot of the Lanczos lobes at a hard transparent edge must not leave colour
// above alpha.
TEST_F(ScalingTest, RingingKeepsPixelsPremultiplied) {
  auto space = rgb();
  std::vector<uint8_t> bytes;
  // Four clear pixels, then four opaque white ones, put the edge at source x 4. Drawn 40 wide,
  // five outputs per source pixel, it lands at output x 20.
  for (int x = 0; x < 8; ++x)
    bytes.insert(bytes.end(), x < 4 ? std::initializer_list<uint8_t>{0, 0, 0, 0}
                                    : std::initializer_list<uint8_t>{255, 255, 255, 255});
  auto image = imageFromBytes(bytes, 8, 1, 8, 32, 32, space.get(), kCGImageAlphaPremultipliedLast);
  auto c = rgbaContext(40, 3);
  CGContextSetInterpolationQuality(c.get(), kCGInterpolationHigh);
  CGContextDrawImage(c.get(), CGRectMake(0, 0, 40, 3), image.get());
  bool overshoot = false;
  for (size_t y = 0; y < 3; ++y)
    for (size_t x = 0; x < 40; ++x) {
      RGBA p = rgbaAt(c.get(), x, y);
      ASSERT_LE(p.r, p.a) << x;
      // Outputs 11 to 19 have their centres at source 2.3 to 3.9: left of the edge, yet within
      // three pixels of the first opaque centre at 4.5. A zero alpha there comes from a sum that
      // was not positive.
      overshoot |= p.a == 0 && x > 10 && x < 20;
    }
  EXPECT_TRUE(overshoot);  // the negative lobe really clipped to nothing before the edge
}

TEST_F(ScalingTest, MirroredDrawsAreResampledMirrored) {
  std::vector<int> levels = {10, 250, 30, 200, 0, 0, 255, 255, 100, 90, 80, 70};
  auto image = rampImage(levels);
  auto c = rgbaContext(5, 1);
  CGContextSetInterpolationQuality(c.get(), kCGInterpolationHigh);
  // The scale acts on a point first and the translation second, so x becomes 5 - x and the image
  // still covers 0..5. With the two calls swapped it would land at -10..-5, outside the context.
  CGContextTranslateCTM(c.get(), 5, 0);
  CGContextScaleCTM(c.get(), -1, 1);
  CGContextDrawImage(c.get(), CGRectMake(0, 0, 5, 1), image.get());
  std::vector<double> want = referenceRow(levels, 5, true);
  // Output x of the mirrored draw corresponds to output 4 - x of the unmirrored reference.
  for (size_t x = 0; x < 5; ++x) EXPECT_NEAR(rgbaAt(c.get(), x, 0).r, want[4 - x], 1) << x;
}

// The quality bar: mean absolute difference under half a level from the direct filter,
// for reductions with and without the box pre-reduction, and for enlargements.
struct Scale {
  // Labels the case in the failure message and in the printed line.
  const char* name;
  int w, h, outW, outH;
  // When false, photoLike gives every pixel alpha 255, so the cap of colour by alpha never lowers
  // an expected value.
  bool alpha;
};

// Adding WithParamInterface to the usual fixture lets TEST_P run once for each entry of kScales.
class ResamplerQualityTest : public BooksTest, public ::testing::WithParamInterface<Scale> {};

TEST_P(ResamplerQualityTest, StaysWithinHalfALevelOfLanczos3) {
  const Scale& s = GetParam();
  std::vector<uint8_t> src = photoLike(s.w, s.h, 99, s.alpha);
  std::vector<uint8_t> out(size_t(s.outW) * s.outH * 4);
  // Source pixels per output pixel on each axis. Half of it is the first output's centre: 1200 to
  // 120 gives a step of 10 and a first centre at 5. The resampler and the reference must get the
  // same mapping, or a shift would count as filter error.
  const double sx = double(s.w) / s.outW, sy = double(s.h) / s.outH;
  cg::resample::Options options;
  options.alphaLane = 3;
  ASSERT_TRUE(cg::resample::resample({src.data(), size_t(s.w) * 4, s.w, s.h},
                                     {out.data(), size_t(s.outW) * 4, s.outW, s.outH}, {sx / 2, sx},
                                     {sy / 2, sy}, cg::resample::Filter::Lanczos3, options));
  std::vector<double> ref =
      resampleReference(src, s.w, s.h, 4, s.outW, s.outH, sx / 2, sx, sy / 2, sy, lanczos3, 3);
  double total = 0, worst = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    // Index of the alpha byte of the pixel that byte i belongs to: for i = 6, 6 - 2 + 3 = 7.
    size_t alphaIndex = i - i % 4 + 3;
    double want = std::clamp(ref[i], 0.0, 255.0);
    // The reference filters each channel by itself, so ringing can lift its colour above its
    // alpha. The expected colour is capped at the expected alpha to stay a valid premultiplied
    // value.
    if (i % 4 != 3) want = std::min(want, std::clamp(ref[alphaIndex], 0.0, 255.0));
    double d = std::fabs(out[i] - want);
    total += d;
    worst = std::max(worst, d);
  }
  double mean = total / double(out.size());
  // Only the mean decides the result; the worst difference is reported for information.
  EXPECT_LT(mean, 0.5) << s.name << " worst " << worst;
  RecordProperty("mean_abs_difference", std::to_string(mean));
  std::printf("%s: mean %.3f, worst %.1f levels\n", s.name, mean, worst);
}

const Scale kScales[] = {
    {"reduce by 10 (boxed)", 1200, 900, 120, 90, true},
    {"reduce by 10 opaque", 1200, 900, 120, 90, false},
    {"reduce by 2", 400, 300, 200, 150, true},
    {"reduce by 3.3", 400, 300, 120, 90, true},
    {"reduce by 7.5 x, 4 y", 600, 400, 80, 100, false},
    {"enlarge by 4", 100, 75, 400, 300, true},
    {"enlarge x, reduce y", 100, 300, 250, 60, false},
};

INSTANTIATE_TEST_SUITE_P(Scales, ResamplerQualityTest, ::testing::ValuesIn(kScales));

// Through the context: a 10x reduction drawn at high quality matches the direct filter.
TEST_F(ScalingTest, ContextDrawsAtHighQualityMeetTheBar) {
  const int w = 600, h = 400, ow = 60, oh = 40;
  std::vector<uint8_t> src = photoLike(w, h, 5, true);
  auto space = rgb();
  auto image = imageFromBytes(src, w, h, 8, 32, w * 4, space.get(), kCGImageAlphaPremultipliedLast);
  auto c = rgbaContext(ow, oh);
  CGContextSetInterpolationQuality(c.get(), kCGInterpolationHigh);
  // Copy replaces the destination instead of blending over it, so the context holds the resampled
  // pixels themselves, partial alpha included.
  CGContextSetBlendMode(c.get(), kCGBlendModeCopy);
  CGContextDrawImage(c.get(), CGRectMake(0, 0, ow, oh), image.get());
  // Both axes reduce by 10 (600 to 60, 400 to 40), so the first centre is 5 and the step 10 on
  // each.
  std::vector<double> ref = resampleReference(src, w, h, 4, ow, oh, 5, 10, 5, 10, lanczos3, 3);
  double total = 0;
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      RGBA p = rgbaAt(c.get(), size_t(x), size_t(y));
      const double* r = &ref[(size_t(y) * ow + x) * 4];
      total += std::fabs(p.r - std::clamp(r[0], 0.0, 255.0)) +
               std::fabs(p.a - std::clamp(r[3], 0.0, 255.0));
    }
  // Only red and alpha were summed, two values per pixel, hence the factor 2 in the divisor.
  EXPECT_LT(total / (ow * oh * 2), 0.5);
}

}  // namespace

namespace {

// One image drawn from several threads at once (each with its own context and working
// memory) gives the same pixels as drawn alone.
TEST_F(ScalingTest, ConcurrentDrawsOfOneImageAgree) {
  const int w = 300, h = 200;
  std::vector<uint8_t> src = photoLike(w, h, 3, true);
  auto space = rgb();
  auto image = imageFromBytes(src, w, h, 8, 32, w * 4, space.get(), kCGImageAlphaLast);
  // Each call makes its own context and returns a copy of its pixels, because the context goes
  // away when the lambda returns. The image is the one object that all draws share.
  auto draw = [&](CGInterpolationQuality q) {
    auto c = rgbaContext(37, 23);
    CGContextSetInterpolationQuality(c.get(), q);
    CGContextDrawImage(c.get(), CGRectMake(0, 0, 37, 23), image.get());
    const uint8_t* p = static_cast<const uint8_t*>(CGBitmapContextGetData(c.get()));
    return std::vector<uint8_t>(p, p + CGBitmapContextGetBytesPerRow(c.get()) * 23);
  };
  const CGInterpolationQuality qualities[] = {kCGInterpolationHigh, kCGInterpolationMedium,
                                              kCGInterpolationLow, kCGInterpolationNone};
  // The baselines are drawn before any thread starts and are only read afterwards, so the threads
  // can compare against them without a lock.
  std::vector<std::vector<uint8_t>> alone;
  for (auto q : qualities) alone.push_back(draw(q));
  std::vector<std::thread> threads;
  // One counter per thread, sized in advance, so no two threads write the same element and the
  // vector never reallocates under them.
  std::vector<int> mismatches(8, 0);
  // Eight threads each run five rounds of the four qualities, 160 draws in all. The index t is
  // captured by value because the loop changes it while the threads run.
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 5; ++round)
        for (size_t k = 0; k < 4; ++k)
          if (draw(qualities[k]) != alone[k]) ++mismatches[size_t(t)];
    });
  // The joins must come before the counters are read, and before the locals captured by reference
  // go out of scope.
  for (auto& t : threads) t.join();
  for (int m : mismatches) EXPECT_EQ(m, 0);
}

}  // namespace
