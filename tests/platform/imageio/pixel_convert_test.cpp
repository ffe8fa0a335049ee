// Conversions between layouts: lossless both ways through a wider layout, and the
// sample arithmetic at known values.
#include <gtest/gtest.h>

#include <cstring>

#include "imageio/pixel_convert.h"
#include "oracle.h"
#include "test_images.h"

namespace voq::testing {
namespace {

using imageio::ColorModel;
using imageio::PixelBuffer;

// The positional fields are the name, model, alpha and bits per sample, then premultiplied and
// alpha first. The name becomes the test's suffix, so it must be unique in this table and hold
// only letters and digits.
const LayoutCase kLayouts[] = {
    {"Gray1", ColorModel::Gray, false, 1},        {"Gray2", ColorModel::Gray, false, 2},
    {"Gray4", ColorModel::Gray, false, 4},        {"Gray8", ColorModel::Gray, false, 8},
    {"Gray16", ColorModel::Gray, false, 16},      {"GrayA8P", ColorModel::Gray, true, 8, true},
    {"RGB1", ColorModel::RGB, false, 1},          {"RGB4", ColorModel::RGB, false, 4},
    {"RGBA8", ColorModel::RGB, true, 8},          {"ARGB8P", ColorModel::RGB, true, 8, true, true},
    {"RGBA16P", ColorModel::RGB, true, 16, true}, {"CMYKA8", ColorModel::CMYK, true, 8},
    {"CMYK16", ColorModel::CMYK, false, 16},
};

class PixelConvertTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PixelConvertTest, SurvivesAWiderLayoutAndPlanes) {
  const LayoutCase& c = GetParam();
  // Thirteen pixels make a sub-byte row end inside a byte: at one bit each they fill 13 of the 16
  // bits in two bytes.
  PixelBuffer src = makeImage(c, 13, 5, 11);
  // Wider: the same model at 16 bits with unpremultiplied alpha; and planar.
  auto wide = *imageio::meshedLayout(13, 5, c.model, true, 16, false);
  auto planar = wide;
  // In a planar layout bitsPerPixel counts one plane's sample, hence 16. A row holds 26 bytes of
  // samples and 6 of padding, a stride of 32, so code that takes rows to be tightly packed fails
  // here.
  planar.planar = true;
  planar.bitsPerPixel = 16;
  planar.bytesPerRow = 13 * 2 + 6;  // padded rows
  for (const imageio::PixelLayout& via : {wide, planar}) {
    auto there = imageio::convertPixels(src, via);
    ASSERT_TRUE(there);
    auto back = imageio::convertPixels(*there, src.layout);
    ASSERT_TRUE(back);
    // The length rounds down to whole bytes, 13 / 8 = 1 for Gray1, which keeps the unused bits at
    // a row's end out of the comparison.
    for (uint32_t y = 0; y < 5; ++y)
      EXPECT_EQ(std::memcmp(back->row(y), src.row(y), (13u * src.layout.bitsPerPixel) / 8), 0) << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, PixelConvertTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// Makes a one-pixel buffer from 16-bit samples. The list gives the colours in model order and then
// alpha, even when the layout has no alpha or stores it first: writeWideRow does the reordering,
// premultiplying and narrowing, so the layout flags must be set before it runs.
PixelBuffer single(ColorModel model, bool alpha, int bits, std::initializer_list<uint16_t> wide,
                   bool premultiplied = false, bool alphaFirst = false) {
  PixelBuffer px;
  px.layout = *imageio::meshedLayout(1, 1, model, alpha, bits, false);
  px.layout.premultiplied = premultiplied;
  px.layout.alphaFirst = alphaFirst;
  px.allocate(true);
  std::vector<uint16_t> v(wide);
  imageio::writeWideRow(px, 0, v.data());
  return px;
}

TEST(PixelConvert, KnownSamples) {
  // 8-bit premultiplication rounds: 200 at alpha 128 stores 100.
  PixelBuffer p = single(ColorModel::RGB, true, 8, {200 * 257, 0, 65535, 128 * 257}, true);
  // 200 * 128 / 255 is 100.4, stored as 100. Multiplying by 257 widens 8 bits to 16 exactly, as
  // 255 * 257 = 65535.
  EXPECT_EQ(p.row(0)[0], 100);
  EXPECT_EQ(p.row(0)[2], 128);
  EXPECT_EQ(p.row(0)[3], 128);
  // Alpha first.
  PixelBuffer first =
      single(ColorModel::RGB, true, 8, {0x1111, 0x2222, 0x3333, 0xFFFF}, false, true);
  EXPECT_EQ(first.row(0)[0], 0xFF);
  EXPECT_EQ(first.row(0)[1], 0x11);
  // Sub-byte samples pack from the most significant bit.
  PixelBuffer bits2 = single(ColorModel::RGB, false, 2, {65535, 0, 21845, 65535});
  // The samples narrow to 3, 0 and 1, since 21845 is a third of 65535. That gives 11 00 01 and two
  // zero padding bits.
  EXPECT_EQ(bits2.row(0)[0], 0b11000100);
  // 16-bit samples are in the machine's order.
  PixelBuffer sixteen = single(ColorModel::Gray, false, 16, {0x1234, 65535});
  uint16_t v;
  std::memcpy(&v, sixteen.row(0), 2);
  EXPECT_EQ(v, 0x1234);
}

TEST(PixelConvert, ColourModels) {
  // A wide CMYK pixel takes five values, the last being alpha.
  uint16_t cmyk[] = {65535, 0, 0, 0, 65535};  // full cyan
  uint16_t rgb[4];
  imageio::convertWideRow(cmyk, ColorModel::CMYK, rgb, ColorModel::RGB, 1);
  EXPECT_EQ(rgb[0], 0);
  EXPECT_EQ(rgb[1], 65535);
  EXPECT_EQ(rgb[2], 65535);
  uint16_t white[] = {65535, 65535, 65535, 1000};
  uint16_t gray[2];
  imageio::convertWideRow(white, ColorModel::RGB, gray, ColorModel::Gray, 1);
  EXPECT_EQ(gray[0], 65535);
  // Alpha passes through unchanged and does not scale the grey.
  EXPECT_EQ(gray[1], 1000);
  uint16_t back[5];
  imageio::convertWideRow(rgb, ColorModel::RGB, back, ColorModel::CMYK, 1);
  EXPECT_EQ(back[0], 65535);
  EXPECT_EQ(back[3], 0);
}

TEST(PixelConvert, FlattensOntoWhite) {
  uint16_t px[] = {0, 0, 0, 32768, 65535, 0, 0, 0};
  imageio::flattenWideRowOnWhite(px, ColorModel::RGB, 2);
  // Black at alpha 32768 lets 65535 - 32768 = 32767 of the white through; the 1 allows for
  // rounding.
  EXPECT_NEAR(px[0], 32767, 1);
  EXPECT_EQ(px[3], 65535);
  EXPECT_EQ(px[4], 65535);  // fully transparent red becomes white
  EXPECT_EQ(px[5], 65535);
  PixelBuffer rgba = single(ColorModel::RGB, true, 8, {0, 0, 0, 0});
  auto opaque =
      imageio::convertPixels(rgba, *imageio::meshedLayout(1, 1, ColorModel::RGB, false, 8, false));
  // Converting to a layout without alpha flattens too, so clear black comes out white.
  EXPECT_EQ(opaque->row(0)[0], 255);
  EXPECT_FALSE(imageio::isFullyOpaque(rgba));
  EXPECT_TRUE(imageio::isFullyOpaque(*opaque));
}

}  // namespace
}  // namespace voq::testing
