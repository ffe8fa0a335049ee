// Core Graphics' conversion of stored rows to premultiplied words, on random pixels of
// the layouts images commonly have, against the arithmetic written out per component:
// 8-bit straight colour premultiplied as (c·a + 127) / 255, premultiplied colour kept
// at most its alpha, 16-bit components premultiplied and rounded to bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "cg_test_support.h"
#include "coregraphics/raster/pixel_convert.h"
#include "coregraphics/raster/pixel_layout.h"

namespace {

using namespace cgtest;

struct RowCase {
  const char* name;
  size_t bitsPerComponent, bitsPerPixel;
  CGBitmapInfo info;
  bool gray;
  // Byte offsets of the components' most significant bytes (-1: absent) and, for 16
  // bits, whether the less significant byte comes first.
  int r, g, b, a;
  bool little = false;
};

const RowCase kCases[] = {
    {"grey", 8, 8, kCGImageAlphaNone, true, 0, 0, 0, -1},
    {"grey alpha", 8, 16, kCGImageAlphaLast, true, 0, 0, 0, 1},
    {"grey alpha premultiplied", 8, 16, kCGImageAlphaPremultipliedLast, true, 0, 0, 0, 1},
    {"alpha grey", 8, 16, kCGImageAlphaFirst, true, 1, 1, 1, 0},
    {"RGB", 8, 24, kCGImageAlphaNone, false, 0, 1, 2, -1},
    {"RGBX", 8, 32, kCGImageAlphaNoneSkipLast, false, 0, 1, 2, -1},
    {"XRGB", 8, 32, kCGImageAlphaNoneSkipFirst, false, 1, 2, 3, -1},
    {"BGRX", 8, 32, kCGImageAlphaNoneSkipFirst | kCGBitmapByteOrder32Little, false, 2, 1, 0, -1},
    {"RGBA premultiplied", 8, 32, kCGImageAlphaPremultipliedLast, false, 0, 1, 2, 3},
    {"BGRA premultiplied", 8, 32, kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little,
     false, 2, 1, 0, 3},
    {"grey 16", 16, 16, kCGImageAlphaNone, true, 0, 0, 0, -1},
    {"grey alpha 16", 16, 32, kCGImageAlphaLast, true, 0, 0, 0, 2},
    {"RGB 16", 16, 48, kCGImageAlphaNone, false, 0, 2, 4, -1},
    {"RGBA 16", 16, 64, kCGImageAlphaLast, false, 0, 2, 4, 6},
    {"ARGB 16 premultiplied", 16, 64, kCGImageAlphaPremultipliedFirst, false, 2, 4, 6, 0},
    {"RGBA 16 little", 16, 64, kCGImageAlphaLast | kCGBitmapByteOrder16Little, false, 0, 2, 4, 6,
     true},
};

uint32_t component(const uint8_t* px, int at, size_t bits, bool little) {
  if (bits == 8) return px[at];
  return little ? (uint32_t(px[at + 1]) << 8) | px[at] : (uint32_t(px[at]) << 8) | px[at + 1];
}

// The word one pixel must become.
uint32_t expected(const RowCase& c, const uint8_t* px, bool premultiplied) {
  const bool wide = c.bitsPerComponent == 16;
  const uint32_t full = wide ? 65535 : 255;
  const uint32_t a = c.a >= 0 ? component(px, c.a, c.bitsPerComponent, c.little) : full;
  uint32_t v[3];
  const int at[3] = {c.r, c.g, c.b};
  for (int k = 0; k < 3; ++k) {
    uint32_t x = component(px, at[k], c.bitsPerComponent, c.little);
    if (wide)
      x = premultiplied ? std::min(x, a) : uint32_t((uint64_t(x) * a + 32767) / 65535);
    else
      x = premultiplied ? std::min(x, a) : (x * a + 127) / 255;
    v[k] = wide ? (x * 255 + 32767) / 65535 : x;
  }
  const uint32_t a8 = wide ? (a * 255 + 32767) / 65535 : a;
  return (a8 << 24) | (v[0] << 16) | (v[1] << 8) | v[2];
}

TEST(RowConversionTest, RowsBecomeTheWordsTheArithmeticGives) {
  auto rgbSpace = rgb();
  auto graySpace = gray();
  std::mt19937 random(11);
  for (const RowCase& c : kCases) {
    SCOPED_TRACE(c.name);
    auto layout = cg::raster::describePixels(c.bitsPerComponent, c.bitsPerPixel,
                                             c.gray ? graySpace.get() : rgbSpace.get(), c.info);
    ASSERT_TRUE(layout);
    const bool premultiplied = c.a < 0 || layout->premultiplied();
    const size_t bpp = c.bitsPerPixel / 8;
    // Widths around the vector lengths, read from an offset into the row.
    for (size_t count : {size_t(1), size_t(3), size_t(8), size_t(15), size_t(33), size_t(257)}) {
      const size_t x = count % 5;
      std::vector<uint8_t> row((x + count) * bpp);
      for (uint8_t& byte : row) byte = uint8_t(random());
      std::vector<uint32_t> words(count);
      cg::raster::readRow(*layout, row.data(), x, count, words.data(), nullptr);
      int wrong = 0;
      for (size_t i = 0; i < count; ++i) {
        const uint32_t want = expected(c, row.data() + (x + i) * bpp, premultiplied);
        if (words[i] != want && wrong++ < 3)
          ADD_FAILURE() << "pixel " << i << " of " << count << ": " << std::hex << words[i]
                        << ", wanted " << want;
      }
      EXPECT_EQ(wrong, 0) << count;
    }
  }
}

}  // namespace
