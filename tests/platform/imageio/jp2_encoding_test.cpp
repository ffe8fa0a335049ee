// JPEG 2000 writing: the compression factor is the rate (the fraction of the raw size
// the file takes), 1 or none lossless; the ICC profile is kept, and a CMYK one makes
// the image read back as CMYK. Every layout's lossless round trip is in roundtrip_test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "imageio/formats.h"
#include "imageio/pixel_convert.h"
#include "oracle.h"
#include "test_images.h"

namespace voq::testing {
namespace {

using imageio::ColorModel;

const LayoutCase kRGB8{"RGB8", ColorModel::RGB, false, 8};
const LayoutCase kCMYK8{"CMYK8", ColorModel::CMYK, false, 8};

imageio::PixelBuffer photoLike(uint32_t w, uint32_t h) {
  imageio::PixelBuffer px = makeImage(kRGB8, w, h, 3);
  std::vector<uint16_t> row(size_t(w) * 4);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k)
        row[x * 4 + k] = uint16_t(32767 + 20000 * std::sin(0.11 * x * (k + 1) + 0.07 * y) +
                                  9000 * std::cos(0.5 * x - 0.3 * y * k));
    for (uint32_t x = 0; x < w; ++x) row[x * 4 + 3] = 65535;
    imageio::writeWideRow(px, y, row.data());
  }
  return px;
}

imageio::EncodedData encode(const imageio::PixelBuffer& px, std::optional<double> factor) {
  imageio::ImageProperties p;
  p.compressionFactor = factor;
  return imageio::encodeImage(format("JPEG2000"), px, p);
}

TEST(Jp2Rate, TheFactorIsTheFractionOfTheRawSize) {
  const imageio::PixelBuffer photo = photoLike(128, 96);
  const double raw = 128.0 * 96 * 3;
  for (std::optional<double> lossless : {std::optional<double>(), std::optional<double>(1.0)}) {
    auto file = encode(photo, lossless);
    ASSERT_TRUE(file);
    auto back = imageio::decodeImage(*file);
    ASSERT_TRUE(back);
    EXPECT_EQ(compare(toRgba(back->pixels, 8, false), toRgba(photo, 8, false)).maxDiff, 0u);
  }
  double previousError = 0;
  size_t previousSize = SIZE_MAX;
  for (double factor : {0.15, 0.08, 0.03, 0.01}) {
    SCOPED_TRACE(factor);
    auto file = encode(photo, factor);
    ASSERT_TRUE(file);
    EXPECT_LE(double(file->size()), factor * raw * 1.05 + 200);
    EXPECT_GE(double(file->size()), factor * raw * 0.5);
    EXPECT_LT(file->size(), previousSize);
    auto back = imageio::decodeImage(*file);
    ASSERT_TRUE(back);
    const double error = compare(toRgba(back->pixels, 8, false), toRgba(photo, 8, false)).meanDiff;
    EXPECT_GT(error, previousError);
    previousError = error;
    previousSize = file->size();
  }
  // The least that can be asked for still makes a picture, of a single pixel too.
  for (uint32_t side : {128u, 1u}) {
    auto smallest = encode(photoLike(side, side), 0.0);
    ASSERT_TRUE(smallest) << side;
    EXPECT_TRUE(imageio::decodeImage(*smallest)) << side;
  }
}

TEST(Jp2Profiles, AreKeptAndTellCmyk) {
  for (const LayoutCase& layout : {kRGB8, kCMYK8}) {
    SCOPED_TRACE(layout.name);
    std::vector<uint8_t> icc(300, 9);
    std::memcpy(&icc[16], layout.model == ColorModel::CMYK ? "CMYK" : "RGB ", 4);
    imageio::ImageProperties p;
    p.iccProfile = icc;
    const imageio::PixelBuffer source = makeImage(layout, 12, 9, 8);
    auto file = imageio::encodeImage(format("JPEG2000"), source, p);
    ASSERT_TRUE(file);
    auto back = imageio::decodeImage(*file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->properties.iccProfile, icc);
    EXPECT_EQ(back->pixels.layout.model, layout.model);
    EXPECT_EQ(compare(toRgba(back->pixels, 8, false), toRgba(source, 8, false)).maxDiff, 0u);
  }
}

}  // namespace
}  // namespace voq::testing
