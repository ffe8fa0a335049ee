// The direct row conversions give the same bytes as the wide-row path they replace, for
// every pair of byte-sample layouts, every row width around the vector widths, with and
// without flattening, on random samples (premultiplied colour above its alpha included).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "imageio/pixel_convert.h"
#include "reference_convert.h"

namespace voq::testing {
namespace {

using imageio::ColorModel;
using imageio::PixelBuffer;
using imageio::PixelLayout;

// Runs each conversion through imageio::convertPixels and reference::convertPixels and demands the
// same bytes, or a refusal from both. The layouts come from one generated list without sizes, and
// sized() completes a copy for each case. One test varies the width over random samples; the other
// fixes the image at 256 by 256 so that every alpha level meets every colour level.
struct Shape {
  std::string name;
  PixelLayout layout;  // width, height and bytesPerRow set per case
};

// Gives 30 shapes: for each sample size six Gray, six RGB and three CMYK. The tests pair them all
// with each other, so one more shape adds a whole row and column of cases.
std::vector<Shape> shapes() {
  std::vector<Shape> out;
  for (int bits : {8, 16})
    for (ColorModel model : {ColorModel::Gray, ColorModel::RGB, ColorModel::CMYK})
      for (int alpha : {0, 1, 2})  // none, first, last
        for (bool premultiplied : {false, true})
          for (bool padded : {false, true}) {
            if ((premultiplied || padded) && model == ColorModel::CMYK) continue;
            // Premultiplied colour needs an alpha to be multiplied by, so this combination has no
            // meaning.
            if (premultiplied && alpha == 0) continue;
            if (padded && alpha != 0) continue;
            PixelLayout l;
            l.model = model;
            l.bitsPerSample = uint8_t(bits);
            l.hasAlpha = alpha != 0;
            l.alphaFirst = alpha == 1;
            l.premultiplied = premultiplied;
            l.samplesPerPixel = uint8_t(l.colorSamples() + (l.hasAlpha ? 1 : 0));
            // Padding shows only as a gap between the two counts: padded 16-bit RGB has 3 samples
            // per pixel but 16 * (3 + 1) = 64 bits.
            l.bitsPerPixel = uint16_t(bits * (l.samplesPerPixel + (padded ? 1 : 0)));
            std::string name = model == ColorModel::Gray  ? "Gray"
                               : model == ColorModel::RGB ? "RGB"
                                                          : "CMYK";
            // Premultiplied 8-bit RGB with alpha first becomes ARGB8P, and padded 16-bit gray
            // becomes GrayX16. The names appear in the failure traces.
            name = (alpha == 1 ? "A" : "") + name + (alpha == 2 ? "A" : "") + (padded ? "X" : "") +
                   std::to_string(bits) + (premultiplied ? "P" : "");
            out.push_back({name, l});
          }
  return out;
}

// The layout is taken by value, so the shape in the list stays unsized. Three pixels of 8-bit RGB
// with a row padding of 5 give 9 + 5 = 14 bytes per row.
PixelLayout sized(PixelLayout l, uint32_t width, uint32_t height, size_t rowPadding) {
  l.width = width;
  l.height = height;
  l.bytesPerRow = (size_t(width) * l.bitsPerPixel + 7) / 8 + rowPadding;
  return l;
}

// Noise goes into the whole buffer, unused samples and row padding included, so a conversion that
// reads them as picture data gives itself away. If allocation fails the buffer comes back
// unfilled, and the caller has to test it.
PixelBuffer randomImage(const PixelLayout& l, std::mt19937& random) {
  PixelBuffer px;
  px.layout = l;
  if (!px.allocate(false)) return px;
  for (size_t i = 0; i < px.bytes.size(); ++i) px.bytes.data()[i] = uint8_t(random());
  return px;
}

::testing::AssertionResult sameResult(const std::optional<PixelBuffer>& got,
                                      const std::optional<PixelBuffer>& want) {
  // Refusing is a result too: both sides must refuse the same pairs, and a pair refused by both
  // counts as equal.
  if (got.has_value() != want.has_value())
    return ::testing::AssertionFailure()
           << (got ? "converted" : "refused") << ", reference " << (want ? "converted" : "refused");
  if (!got) return ::testing::AssertionSuccess();
  const size_t n = want->layout.totalBytes();
  if (got->layout.totalBytes() != n) return ::testing::AssertionFailure() << "sizes differ";
  for (size_t i = 0; i < n; ++i)
    if (got->bytes.data()[i] != want->bytes.data()[i])
      return ::testing::AssertionFailure()
             << "byte " << i << " (row " << i / want->layout.bytesPerRow
             << "): " << int(got->bytes.data()[i]) << ", reference " << int(want->bytes.data()[i]);
  return ::testing::AssertionSuccess();
}

TEST(DirectConvertTest, EqualsTheWideRowPathForEveryPairAndWidth) {
  const std::vector<Shape> all = shapes();
  // The fixed seed makes a failure repeatable. One generator feeds all images in turn, so adding a
  // shape or width changes the samples of the cases after it.
  std::mt19937 random(7);
  // 0 and 1, odd widths, and widths beside the 16- and 32-byte vectors' pixel counts.
  for (uint32_t width : {0u, 1u, 2u, 3u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 33u, 67u}) {
    for (const Shape& from : all) {
      // Rows padded on one side only: padding is kept as a fresh buffer has it.
      const PixelBuffer src = randomImage(sized(from.layout, width, 3, width % 2 ? 0 : 5), random);
      if (!src) continue;
      for (const Shape& to : all) {
        const PixelLayout target = sized(to.layout, width, 3, width % 3 ? 3 : 0);
        for (bool flatten : {true, false}) {
          SCOPED_TRACE(from.name + " -> " + to.name + " width " + std::to_string(width) +
                       (flatten ? " flattened" : ""));
          EXPECT_TRUE(sameResult(imageio::convertPixels(src, target, {flatten}),
                                 reference::convertPixels(src, target, {flatten})));
        }
      }
    }
  }
}

// Every colour level under every alpha level: the per-sample arithmetic in full.
TEST(DirectConvertTest, EqualsTheWideRowPathForEveryColourAndAlpha) {
  const std::vector<Shape> all = shapes();
  for (const Shape& from : all) {
    if (!from.layout.hasAlpha || from.layout.bitsPerSample != 8) continue;
    PixelBuffer src;
    src.layout = sized(from.layout, 256, 256, 0);
    ASSERT_TRUE(src.allocate(false));
    const int step = src.layout.bitsPerPixel / 8;
    // The alpha index is 0 when alpha comes first; otherwise it follows the colours, at 3 for RGBA
    // and 1 for gray with alpha.
    const int alphaAt = src.layout.alphaFirst ? 0 : src.layout.colorSamples();
    // Alpha is the row number and colour sample s is x + s modulo 256, so neighbouring samples
    // differ and a swapped order shows. In RGBA the pixel at x 255, y 10 holds 255, 0, 1, 10.
    for (uint32_t y = 0; y < 256; ++y)
      for (uint32_t x = 0; x < 256; ++x)
        for (int s = 0; s < step; ++s) src.row(y)[x * step + s] = uint8_t(s == alphaAt ? y : x + s);
    for (const Shape& to : all) {
      if (to.layout.bitsPerSample != 8) continue;
      SCOPED_TRACE(from.name + " -> " + to.name);
      const PixelLayout target = sized(to.layout, 256, 256, 0);
      // Called without options here, so the defaults are compared as well; the second check
      // switches flattening off.
      EXPECT_TRUE(
          sameResult(imageio::convertPixels(src, target), reference::convertPixels(src, target)));
      EXPECT_TRUE(sameResult(imageio::convertPixels(src, target, {false}),
                             reference::convertPixels(src, target, {false})));
    }
  }
}

}  // namespace
}  // namespace voq::testing
