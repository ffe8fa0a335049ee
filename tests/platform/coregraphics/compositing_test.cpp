// Every blend mode AppKit's compositing operations map to, for fills and for image
// draws, at fractions 0, 0.5 and 1, checked against the formulas; partial coverage;
// seeded random composites over every destination format.
#include <random>

#include "cg_test_support.h"
#include "composite_reference.h"

using namespace cgtest;

namespace {

Pixel toUnit(const RGBA& p) { return {p.r / 255.0, p.g / 255.0, p.b / 255.0, p.a / 255.0}; }

RGBA toBytes(const Pixel& p) {
  auto q = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return {q(p[0]), q(p[1]), q(p[2]), q(p[3])};
}

void expectNear(const RGBA& got, const RGBA& want, int tolerance, const std::string& what) {
  EXPECT_NEAR(got.r, want.r, tolerance) << what << " got " << got << " want " << want;
  EXPECT_NEAR(got.g, want.g, tolerance) << what << " got " << got << " want " << want;
  EXPECT_NEAR(got.b, want.b, tolerance) << what << " got " << got << " want " << want;
  EXPECT_NEAR(got.a, want.a, tolerance) << what << " got " << got << " want " << want;
}

void setPixel(CGContextRef c, size_t x, size_t row, const RGBA& p) {
  uint8_t* px = static_cast<uint8_t*>(CGBitmapContextGetData(c)) +
                row * CGBitmapContextGetBytesPerRow(c) + x * 4;
  px[0] = uint8_t(p.r);
  px[1] = uint8_t(p.g);
  px[2] = uint8_t(p.b);
  px[3] = uint8_t(p.a);
}

// Source and destination pairs (premultiplied bytes) that tell the formulas apart.
struct PixelCase {
  RGBA s, d;
};
const PixelCase kPixelCases[] = {
    {{255, 0, 0, 255}, {0, 0, 255, 255}},         // opaque over opaque
    {{0, 128, 0, 128}, {0, 0, 128, 128}},         // half over half
    {{0, 0, 0, 0}, {255, 255, 255, 255}},         // nothing over white
    {{200, 100, 50, 255}, {0, 0, 0, 0}},          // opaque over nothing
    {{100, 60, 20, 160}, {30, 150, 90, 200}},     // mixed
    {{204, 153, 102, 255}, {153, 204, 51, 255}},  // opaque, for the plus modes
};

const double kFractions[] = {0.0, 0.5, 1.0};

class CompositeTest : public BooksTest, public ::testing::WithParamInterface<NamedMode> {};

// A 1x1 premultiplied RGBA image of one pixel.
Ref<CGImage> onePixel(const RGBA& p) {
  auto space = rgb();
  std::vector<uint8_t> bytes = {uint8_t(p.r), uint8_t(p.g), uint8_t(p.b), uint8_t(p.a)};
  return imageFromBytes(bytes, 1, 1, 8, 32, 4, space.get(), kCGImageAlphaPremultipliedLast);
}

TEST_P(CompositeTest, ImageDrawsFollowTheFormula) {
  const NamedMode& m = GetParam();
  for (const PixelCase& pc : kPixelCases)
    for (double f : kFractions) {
      auto c = rgbaContext(3, 3);
      for (size_t y = 0; y < 3; ++y)
        for (size_t x = 0; x < 3; ++x) setPixel(c.get(), x, y, pc.d);
      auto image = onePixel(pc.s);
      CGContextSetBlendMode(c.get(), m.mode);
      CGContextSetAlpha(c.get(), CGFloat(f));
      CGContextDrawImage(c.get(), CGRectMake(1, 1, 1, 1), image.get());
      Pixel s = toUnit(pc.s);
      for (double& v : s) v *= std::round(f * 255) / 255;
      RGBA want = toBytes(compositeReference(m.mode, s, toUnit(pc.d)));
      std::string what = std::string(m.name) + " fraction " + std::to_string(f);
      expectNear(rgbaAt(c.get(), 1, 1), want, 1, what);
      // Pixels outside the drawn rectangle are untouched, whatever the mode.
      EXPECT_EQ(rgbaAt(c.get(), 0, 1), pc.d) << what;
      EXPECT_EQ(rgbaAt(c.get(), 2, 2), pc.d) << what;
    }
}

TEST_P(CompositeTest, FillsFollowTheFormula) {
  const NamedMode& m = GetParam();
  for (const PixelCase& pc : kPixelCases)
    for (double f : kFractions) {
      if (pc.s.a == 0) continue;  // a fill colour is straight: take it from the pixel
      auto c = rgbaContext(3, 3);
      for (size_t y = 0; y < 3; ++y)
        for (size_t x = 0; x < 3; ++x) setPixel(c.get(), x, y, pc.d);
      const double a = pc.s.a / 255.0;
      CGContextSetRGBFillColor(c.get(), CGFloat(pc.s.r / 255.0 / a), CGFloat(pc.s.g / 255.0 / a),
                               CGFloat(pc.s.b / 255.0 / a), CGFloat(a));
      CGContextSetBlendMode(c.get(), m.mode);
      CGContextSetAlpha(c.get(), CGFloat(f));
      CGContextFillRect(c.get(), CGRectMake(1, 1, 1, 1));
      Pixel s = toUnit(pc.s);
      for (double& v : s) v *= f;
      RGBA want = toBytes(compositeReference(m.mode, s, toUnit(pc.d)));
      std::string what = std::string(m.name) + " fraction " + std::to_string(f);
      expectNear(rgbaAt(c.get(), 1, 1), want, 1, what);
      EXPECT_EQ(rgbaAt(c.get(), 1, 0), pc.d) << what;
    }
}

// A rectangle covering half of its edge pixels blends op(S, D) with D by the coverage,
// so even clear and copy leave half of the old pixel. (For the Porter-Duff modes that
// leave D alone under a transparent source, this equals compositing S·coverage.)
TEST_P(CompositeTest, PartialCoverageBlendsWithTheOldPixel) {
  const NamedMode& m = GetParam();
  const RGBA d{30, 150, 90, 200}, src{100, 60, 20, 160};
  auto c = rgbaContext(4, 1);
  for (size_t x = 0; x < 4; ++x) setPixel(c.get(), x, 0, d);
  auto image = onePixel(src);
  CGContextSetBlendMode(c.get(), m.mode);
  CGContextDrawImage(c.get(), CGRectMake(0.5f, 0, 2, 1), image.get());
  const Pixel full = compositeReference(m.mode, toUnit(src), toUnit(d));
  Pixel half;
  for (int k = 0; k < 4; ++k) half[k] = (full[k] + toUnit(d)[k]) / 2;
  if (m.mode == kCGBlendModePlusDarker || m.mode == kCGBlendModePlusLighter) {
    // The clamped sums take a partly covered source as partly transparent instead.
    Pixel s = toUnit(src);
    for (double& v : s) v /= 2;
    half = compositeReference(m.mode, s, toUnit(d));
  }
  expectNear(rgbaAt(c.get(), 0, 0), toBytes(half), 2, std::string(m.name) + " left edge");
  expectNear(rgbaAt(c.get(), 1, 0), toBytes(full), 1, std::string(m.name) + " inside");
  expectNear(rgbaAt(c.get(), 2, 0), toBytes(half), 2, std::string(m.name) + " right edge");
  EXPECT_EQ(rgbaAt(c.get(), 3, 0), d) << m.name;
}

INSTANTIATE_TEST_SUITE_P(Modes, CompositeTest, ::testing::ValuesIn(kPorterDuffModes),
                         [](const auto& info) { return std::string(info.param.name); });

// The stated formulas on opaque pixels, written out.
class PlusModes : public BooksTest {};

TEST_F(PlusModes, MatchTheClampedSums) {
  auto c = rgbaContext(2, 1);
  setPixel(c.get(), 0, 0, {153, 204, 51, 255});
  setPixel(c.get(), 1, 0, {153, 204, 51, 255});
  auto image = onePixel({204, 153, 102, 255});
  CGContextSetBlendMode(c.get(), kCGBlendModePlusDarker);
  CGContextDrawImage(c.get(), CGRectMake(0, 0, 1, 1), image.get());
  // MAX(0, 1 − ((1 − D) + (1 − S))): 0.6 + 0.8 − 1, 0.8 + 0.6 − 1, 0.2 + 0.4 − 1 → 0.
  EXPECT_EQ(rgbaAt(c.get(), 0, 0), (RGBA{102, 102, 0, 255}));
  CGContextSetBlendMode(c.get(), kCGBlendModePlusLighter);
  CGContextDrawImage(c.get(), CGRectMake(1, 0, 1, 1), image.get());
  // MIN(1, S + D).
  EXPECT_EQ(rgbaAt(c.get(), 1, 0), (RGBA{255, 255, 153, 255}));
}

// Random sources and destinations for every mode, fraction and destination format,
// against the reference carried into the format (alpha dropped, grey as luminance,
// alpha only). The source is rounded once when the fraction scales it and once more
// by the operator, hence a tolerance of 1.5 levels.
struct DestFormat {
  const char* name;
  bool grayScale;
  CGBitmapInfo info;
  size_t bytes;
};

const DestFormat kDestFormats[] = {
    {"RGBA", false, kCGImageAlphaPremultipliedLast, 4},
    {"BGRA", false, kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little, 4},
    {"ARGB", false, kCGImageAlphaPremultipliedFirst, 4},
    {"xRGB", false, kCGImageAlphaNoneSkipFirst, 4},
    {"BGRx", false, kCGImageAlphaNoneSkipFirst | kCGBitmapByteOrder32Little, 4},
    {"alpha", true, kCGImageAlphaOnly, 1},
    {"grey", true, kCGImageAlphaNone, 1},
};

// Component order in memory of each 4-byte format: index of R, G, B, A (or skip).
std::array<int, 4> order(const DestFormat& f) {
  switch (f.info) {
    case kCGImageAlphaPremultipliedLast:
      return {0, 1, 2, 3};
    case kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little:
    case kCGImageAlphaNoneSkipFirst | kCGBitmapByteOrder32Little:
      return {2, 1, 0, 3};
    default:
      return {1, 2, 3, 0};
  }
}

class RandomComposites : public BooksTest {};

TEST_F(RandomComposites, MatchTheReferenceInEveryFormat) {
  std::mt19937 random(20240611);
  auto space = rgb();
  auto g = gray();
  const int kSide = 8;
  for (const DestFormat& f : kDestFormats) {
    const bool alphaOnly = f.info == kCGImageAlphaOnly;
    const bool opaque =
        !alphaOnly && (f.info & kCGBitmapAlphaInfoMask) >= kCGImageAlphaNoneSkipLast;
    const bool grey = f.info == kCGImageAlphaNone;
    for (const NamedMode& m : kPorterDuffModes) {
      for (int round = 0; round < 3; ++round) {
        auto c = adopt(CGBitmapContextCreate(nullptr, kSide, kSide, 8, 0,
                                             alphaOnly     ? nullptr
                                             : f.grayScale ? g.get()
                                                           : space.get(),
                                             f.info));
        ASSERT_TRUE(c) << f.name;
        uint8_t* mem = static_cast<uint8_t*>(CGBitmapContextGetData(c.get()));
        const size_t bpr = CGBitmapContextGetBytesPerRow(c.get());
        // Random premultiplied destination, and what it means as a pixel.
        std::vector<Pixel> before(kSide * kSide);
        for (int y = 0; y < kSide; ++y)
          for (int x = 0; x < kSide; ++x) {
            uint8_t* p = mem + size_t(y) * bpr + size_t(x) * f.bytes;
            int a = int(random() % 256);
            if (f.bytes == 1) {
              p[0] = uint8_t(a);
              before[size_t(y * kSide + x)] =
                  alphaOnly ? Pixel{0, 0, 0, a / 255.0} : Pixel{a / 255.0, a / 255.0, a / 255.0, 1};
              continue;
            }
            auto o = order(f);
            int rgbv[3];
            for (int k = 0; k < 3; ++k) rgbv[k] = int(random() % 256);
            if (!opaque)
              for (int& v : rgbv) v = v * a / 255;
            for (int k = 0; k < 3; ++k) p[o[size_t(k)]] = uint8_t(rgbv[k]);
            // A skip byte may hold anything in caller memory.
            p[o[3]] = uint8_t(opaque ? random() % 256 : a);
            before[size_t(y * kSide + x)] =
                Pixel{rgbv[0] / 255.0, rgbv[1] / 255.0, rgbv[2] / 255.0, opaque ? 1.0 : a / 255.0};
          }
        // Random premultiplied source image.
        std::vector<uint8_t> src(size_t(kSide * kSide * 4));
        for (size_t i = 0; i < src.size(); i += 4) {
          int a = int(random() % 256);
          src[i + 3] = uint8_t(a);
          for (int k = 0; k < 3; ++k) src[i + k] = uint8_t(int(random() % 256) * a / 255);
        }
        auto image = imageFromBytes(src, kSide, kSide, 8, 32, kSide * 4, space.get(),
                                    kCGImageAlphaPremultipliedLast);
        const double fraction = double(random() % 256) / 255.0;
        CGContextSetBlendMode(c.get(), m.mode);
        CGContextSetAlpha(c.get(), CGFloat(fraction));
        CGContextDrawImage(c.get(), CGRectMake(0, 0, kSide, kSide), image.get());
        const double f8 = std::round(fraction * 255) / 255;
        for (int y = 0; y < kSide; ++y)
          for (int x = 0; x < kSide; ++x) {
            const uint8_t* sp = &src[size_t((y * kSide + x) * 4)];
            Pixel s{sp[0] / 255.0 * f8, sp[1] / 255.0 * f8, sp[2] / 255.0 * f8, sp[3] / 255.0 * f8};
            Pixel want = compositeReference(m.mode, s, before[size_t(y * kSide + x)]);
            const uint8_t* p = mem + size_t(y) * bpr + size_t(x) * f.bytes;
            std::string what = std::string(f.name) + " " + m.name + " at " + std::to_string(x) +
                               "," + std::to_string(y);
            if (alphaOnly) {
              ASSERT_NEAR(p[0], want[3] * 255, 1.51) << what;
            } else if (grey) {
              // Opaque grey: colour results as they are, alpha dropped.
              double lum = 0.299 * want[0] + 0.587 * want[1] + 0.114 * want[2];
              ASSERT_NEAR(p[0], lum * 255, 2.01) << what;
            } else {
              auto o = order(f);
              for (int k = 0; k < 3; ++k)
                ASSERT_NEAR(p[o[size_t(k)]], want[size_t(k)] * 255, 1.51) << what;
              ASSERT_NEAR(p[o[3]], opaque ? 255 : want[3] * 255, opaque ? 0 : 1.51) << what;
            }
          }
      }
    }
  }
}

}  // namespace
