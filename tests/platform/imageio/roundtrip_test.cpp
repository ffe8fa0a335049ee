// Every layout through every encoder and back: our decoder must give back what the
// format can hold (exactly for the lossless formats), and the independent decoder
// must read our files the same way.
#include <gtest/gtest.h>

#include <cmath>

#include "imageio/pixel_convert.h"
#include "imageio/tiff_codec.h"
#include "oracle.h"
#include "test_images.h"

namespace voq::testing {
namespace {

using imageio::ColorModel;

// Crossed with the format list by cases(). The list goes beyond what some formats can store, which
// is why the round trip compares against the source converted into the decoded layout and not
// against the source itself.
const LayoutCase kLayouts[] = {
    {"Gray1", ColorModel::Gray, false, 1},
    {"Gray2", ColorModel::Gray, false, 2},
    {"Gray4", ColorModel::Gray, false, 4},
    {"Gray8", ColorModel::Gray, false, 8},
    {"Gray16", ColorModel::Gray, false, 16},
    {"GrayA8", ColorModel::Gray, true, 8},
    {"GrayA16", ColorModel::Gray, true, 16},
    {"RGB4", ColorModel::RGB, false, 4},
    {"RGB8", ColorModel::RGB, false, 8},
    {"RGB16", ColorModel::RGB, false, 16},
    {"RGBA8", ColorModel::RGB, true, 8},
    {"RGBA8Premultiplied", ColorModel::RGB, true, 8, true},
    {"ARGB8", ColorModel::RGB, true, 8, false, true},
    {"ARGB8Premultiplied", ColorModel::RGB, true, 8, true, true},
    {"RGBA16", ColorModel::RGB, true, 16},
    {"CMYK8", ColorModel::CMYK, false, 8},
    {"CMYKA8", ColorModel::CMYK, true, 8},
};

// One format paired with one layout. The pointer refers to an entry of imageio::formats(), so that
// list must outlive the tests, and its address also serves as the format's identity.
struct Case {
  const imageio::Format* format;
  LayoutCase layout;
};

std::vector<Case> cases() {
  std::vector<Case> out;
  for (const imageio::Format& f : imageio::formats())
    for (const LayoutCase& l : kLayouts) out.push_back({&f, l});
  return out;
}

// A smooth image (JPEG's kind of content) in the layout.
imageio::PixelBuffer smoothImage(const LayoutCase& c, uint32_t w, uint32_t h) {
  // makeImage supplies a buffer with the right layout; its pixels are then overwritten row by row.
  imageio::PixelBuffer px = makeImage(c, w, h, 1);
  const int wc = imageio::wideChannels(c.model);
  std::vector<uint16_t> row(size_t(w) * wc);
  for (uint32_t y = 0; y < h; ++y) {
    // The wave runs from 32767 - 30000 = 2767 to 62767, so the cast to 16 bits cannot wrap. The
    // channel number k shifts the phase and changes the vertical frequency, so the channels differ
    // and a swap of two would show. With alpha in the layout, the last channel gets a wave as
    // well.
    for (uint32_t x = 0; x < w; ++x)
      for (int k = 0; k < wc; ++k)
        row[size_t(x) * wc + k] =
            uint16_t(32767 + 30000 * std::sin(0.07 * (x + 3 * k) + 0.05 * y * (k + 1)));
    // Without alpha in the layout, the last wide value is set to full, so the row describes opaque
    // pixels.
    if (!c.alpha)
      for (uint32_t x = 0; x < w; ++x) row[size_t(x) * wc + wc - 1] = 65535;
    imageio::writeWideRow(px, y, row.data());
  }
  return px;
}

class RoundTripTest : public ::testing::TestWithParam<Case> {};

TEST_P(RoundTripTest, DecodesBackWhatTheFormatHolds) {
  const Case& c = GetParam();
  // Formats are compared by address, which works because format() and the case list refer to the
  // same entries.
  const bool jpeg = c.format == &format("JPEG"), gif = c.format == &format("GIF");
  // Neither side is a multiple of 8. A one-bit row has 37 bits, five bytes with three bits to
  // spare, and JPEG has to fill out its last blocks.
  const uint32_t w = 37, h = 23;
  imageio::PixelBuffer source =
      jpeg ? smoothImage(c.layout, w, h) : makeImage(c.layout, w, h, 7, gif ? 200 : 0);
  // A GIF pixel is either shown or transparent, so partial alpha could not come back exactly.
  if (gif && c.layout.alpha) makeAlphaBinary(source);
  imageio::ImageProperties props;
  // The top factor keeps JPEG's loss small enough for the mean limit below.
  if (jpeg) props.compressionFactor = 1.0;
  auto encoded = imageio::encodeImage(*c.format, source, props);
  ASSERT_TRUE(encoded);
  ASSERT_EQ(imageio::formatOf(*encoded), c.format);
  auto decoded = imageio::decodeImage(*encoded);
  ASSERT_TRUE(decoded);
  const imageio::PixelLayout& l = decoded->pixels.layout;
  ASSERT_EQ(l.width, w);
  ASSERT_EQ(l.height, h);

  // What the decoded layout should show: the source converted into it.
  auto expected = imageio::convertPixels(source, l);
  ASSERT_TRUE(expected);
  // Samples of 1, 2 and 4 bits are compared at 8; only a decoded 16-bit image is compared at full
  // depth.
  const int bits = l.bitsPerSample == 16 ? 16 : 8;
  Diff own = compare(toRgba(decoded->pixels, bits, true), toRgba(*expected, bits, true), false);
  if (jpeg) {
    // JPEG is judged by its mean error, since single samples may stray further. The other formats
    // must match exactly.
    EXPECT_LE(own.meanDiff, 2.5) << own.describe();
  } else {
    EXPECT_EQ(own.maxDiff, 0u) << own.describe();
  }
  if (c.format == &format("TIFF")) {
    // TIFF alone is required to keep the model, depth and alpha of the source. The other formats
    // may come back in another layout, as long as the pixels agree after conversion.
    EXPECT_EQ(l.model, c.layout.model);
    EXPECT_EQ(l.bitsPerSample, c.layout.bits);
    EXPECT_EQ(l.hasAlpha, c.layout.alpha);
  }

  // The independent decoder reads our file as we do.
  std::optional<Rgba> oracle;
  // Zero demands an exact match, and this stays in force for PNG, BMP, GIF and TIFFs of plain
  // 8-bit RGB.
  Rgba mine;
  uint32_t tolerance = 0;
  if (c.format == &format("TIFF")) {
    // libtiff's RGBA reader takes no 4-bit RGB, does not premultiply grey with
    // unassociated alpha and drops the alpha of CMYK: nothing to compare there.
    if ((l.model != ColorModel::RGB && l.hasAlpha) ||
        (l.model == ColorModel::RGB && bits == 8 && l.bitsPerSample < 8))
      return;
    oracle = libtiffRGBA(*encoded);
    // libtiff's RGBA reader returns 8-bit colours multiplied by alpha, while stb_image leaves them
    // unmultiplied. The last argument of toRgba follows the oracle in use.
    mine = toRgba(decoded->pixels, 8, true);
    // In these cases libtiff has to compute the 8-bit result, by turning CMYK into RGB, narrowing
    // 16 bits or multiplying by alpha, and its rounding may differ by one step.
    if (l.model == ColorModel::CMYK || l.bitsPerSample == 16 ||
        (l.hasAlpha && l.model != ColorModel::RGB) || (l.hasAlpha && !l.premultiplied))
      tolerance = 1;
  } else {
    const bool sixteen = c.format == &format("PNG") && bits == 16;
    oracle = stbDecode(*encoded, sixteen);
    mine = toRgba(decoded->pixels, sixteen ? 16 : 8, false);
    // Two JPEG decoders may round the inverse transform and the colour conversion differently, so
    // single samples can be several steps apart.
    if (jpeg) tolerance = 12;
  }
  ASSERT_TRUE(oracle) << "the independent decoder refuses our " << c.format->name;
  Diff other = compare(mine, *oracle, c.format != &format("TIFF"));
  EXPECT_LE(other.maxDiff, tolerance) << other.describe();
}

INSTANTIATE_TEST_SUITE_P(Layouts, RoundTripTest, ::testing::ValuesIn(cases()),
                         [](const auto& info) {
                           // Joins the two names, as in PNG_Gray1. GoogleTest accepts letters,
                           // digits and underscores here and needs the result to be unique.
                           return std::string(info.param.format->name) + "_" +
                                  info.param.layout.name;
                         });

// The compression is the number stored in the TIFF tag. The lossless flag picks both the source
// image and the check: exact equality for a lossless scheme, a mean error limit otherwise.
struct TiffCompressionCase {
  const char* name;
  uint32_t compression;
  LayoutCase layout;
  bool lossless;
};

class TiffCompressionTest : public ::testing::TestWithParam<TiffCompressionCase> {};

TEST_P(TiffCompressionTest, WritesAndReadsBack) {
  const auto& c = GetParam();
  // At 45 pixels a one-bit row takes six bytes with three bits unused, so the fax and PackBits
  // cases also cover a row that ends inside a byte.
  imageio::PixelBuffer source =
      c.lossless ? makeImage(c.layout, 45, 31, 3) : smoothImage(c.layout, 45, 31);
  imageio::ImageProperties props;
  props.tiffCompression = c.compression;
  // Set for every scheme; a lossless one must still come back exact.
  props.compressionFactor = 0.9;
  auto encoded = imageio::encodeImage(format("TIFF"), source, props);
  ASSERT_TRUE(encoded);
  auto decoded = imageio::decodeImage(*encoded);
  ASSERT_TRUE(decoded);
  // Checks the scheme read from the file. Without this, a fallback to no compression would pass
  // the pixel checks unnoticed.
  EXPECT_EQ(decoded->properties.tiffCompression, c.compression);
  Diff d = compare(toRgba(decoded->pixels, 8, true), toRgba(source, 8, true), false);
  if (c.lossless) {
    EXPECT_EQ(d.maxDiff, 0u) << d.describe();
  } else {
    EXPECT_LE(d.meanDiff, 2.0) << d.describe();
  }
  auto oracle = libtiffRGBA(*encoded);
  ASSERT_TRUE(oracle);
  EXPECT_LE(compare(toRgba(decoded->pixels, 8, true), *oracle, false).maxDiff, 1u);
}

const LayoutCase kGray1{"Gray1", ColorModel::Gray, false, 1};
const LayoutCase kRGB8{"RGB8", ColorModel::RGB, false, 8};
const LayoutCase kRGBA8{"RGBA8", ColorModel::RGB, true, 8};
const LayoutCase kGray16{"Gray16", ColorModel::Gray, false, 16};

// Each scheme is paired with a layout it can carry. The fax schemes 3 and 4 code black and white
// runs, so they appear with Gray1 alone.
INSTANTIATE_TEST_SUITE_P(Compressions, TiffCompressionTest,
                         ::testing::Values(TiffCompressionCase{"LZW_RGBA8", 5, kRGBA8, true},
                                           TiffCompressionCase{"LZW_Gray16", 5, kGray16, true},
                                           TiffCompressionCase{"PackBits_RGB8", 32773, kRGB8, true},
                                           TiffCompressionCase{"PackBits_Gray1", 32773, kGray1,
                                                               true},
                                           TiffCompressionCase{"Deflate_RGBA8", 8, kRGBA8, true},
                                           TiffCompressionCase{"Deflate_Gray16", 8, kGray16, true},
                                           TiffCompressionCase{"Fax3_Gray1", 3, kGray1, true},
                                           TiffCompressionCase{"Fax4_Gray1", 4, kGray1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A scheme that cannot be used must not make encoding fail: the file is written with compression
// 1, none, and keeps its pixels exactly. Schemes 2, 3 and 4 are for one-bit images and the source
// here is 8-bit RGB, while 12345 stands for a number without a scheme.
TEST(TiffCompression, FallsBackToNoneWhereTheSchemeDoesNotFit) {
  imageio::PixelBuffer rgb = makeImage(kRGB8, 16, 16, 1);
  imageio::PixelBuffer gray16 = makeImage(kGray16, 16, 16, 1);
  // JPEG, 6, is one of them: AppKit writes it no more.
  for (auto [px, compression] : {std::pair{&rgb, 3u},
                                 {&rgb, 4u},
                                 {&rgb, 6u},
                                 {&gray16, 6u},
                                 {&rgb, 32865u},
                                 {&rgb, 32766u},
                                 {&rgb, 2u},
                                 {&rgb, 12345u}}) {
    imageio::ImageProperties props;
    props.tiffCompression = compression;
    auto encoded = imageio::encodeImage(format("TIFF"), *px, props);
    ASSERT_TRUE(encoded) << compression;
    auto decoded = imageio::decodeImage(*encoded);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->properties.tiffCompression, 1u) << compression;
    EXPECT_EQ(compare(toRgba(decoded->pixels, 16, true), toRgba(*px, 16, true)).maxDiff, 0u);
  }
}

// Every format writes an image of an odd resolution so that it reads back, at the
// resolution the format holds: the size in points exactly for JPEG, to float
// precision for TIFF, to a pixel per metre (0.0254 dpi) for PNG and BMP; GIF has none.
TEST(Resolutions, EveryFormatReadsBackWhatItWrites) {
  // The pairs are unequal across the axes, so swapped axes show, and most are fractional, so
  // rounding to whole dpi shows too.
  const std::pair<double, double> resolutions[] = {
      {2.54, 5.08},
      {19703976 * 0.0254, 538 * 0.0254},  // pixels per metre far apart across the axes
      {72.5, 96.25},
      {0.75, 20000.5},
      {600, 1},
  };
  const LayoutCase layouts[] = {
      kRGB8, kRGBA8, {"Gray8", ColorModel::Gray, false, 8}, {"CMYK8", ColorModel::CMYK, false, 8}};
  const uint32_t w = 29, h = 17;
  for (const imageio::Format& f : imageio::formats()) {
    // Formats that can be decoded but not encoded have nothing to write here.
    if (!f.encode) continue;
    const std::string name = f.name;
    for (const LayoutCase& l : layouts)
      for (auto [dpiX, dpiY] : resolutions) {
        SCOPED_TRACE(name + " " + l.name + " at " + std::to_string(dpiX) + " x " +
                     std::to_string(dpiY));
        imageio::ImageProperties props;
        props.dpiX = dpiX;
        props.dpiY = dpiY;
        auto encoded = imageio::encodeImage(f, makeImage(l, w, h, 2), props);
        ASSERT_TRUE(encoded);
        auto decoded = imageio::decodeImage(*encoded);
        ASSERT_TRUE(decoded);
        const double backX = decoded->properties.dpiX, backY = decoded->properties.dpiY;
        if (name == "JPEG") {
          // The size in points is compared after rounding to float: 29 pixels at 2.54 dpi make 29
          // * 72 / 2.54, about 822.05. Two dpi values that differ slightly as doubles still pass
          // when they give the same float size.
          EXPECT_EQ(float(w * 72.0 / backX), float(w * 72.0 / dpiX));
          EXPECT_EQ(float(h * 72.0 / backY), float(h * 72.0 / dpiY));
        } else if (name == "TIFF") {
          // The tolerance is relative, because the values run from 0.75 to about 500481 dpi; at
          // the top it allows about 0.5.
          EXPECT_NEAR(backX, dpiX, dpiX * 1e-6);
          EXPECT_NEAR(backY, dpiY, dpiY * 1e-6);
        } else if (name == "PNG" || name == "BMP") {
          // These formats store whole pixels per metre. 72.5 dpi is 2854.33 per metre; stored as
          // 2854 it reads back as 72.4916, within one step of 0.0254.
          EXPECT_NEAR(backX, dpiX, 0.0254);
          EXPECT_NEAR(backY, dpiY, 0.0254);
        } else if (name == "GIF") {
          EXPECT_EQ(backX, 72);
          EXPECT_EQ(backY, 72);
        }
      }
  }
}

TEST(TiffPages, SeveralPagesComeBackInOrder) {
  // Size and layout differ from page to page, so pages in the wrong order cannot compare equal.
  imageio::PixelBuffer a = makeImage(kRGBA8, 20, 10, 1), b = makeImage(kGray1, 33, 7, 2),
                       c = makeImage(kGray16, 5, 9, 3);
  imageio::ImageProperties lzw;
  lzw.tiffCompression = 5;
  // Pages point at the buffers, which must live until encodeTIFF returns. The middle page has
  // default properties between two LZW pages, so settings are tried page by page.
  std::vector<imageio::TiffPage> pages = {{&a, lzw}, {&b, {}}, {&c, lzw}};
  auto encoded = imageio::encodeTIFF(pages);
  ASSERT_TRUE(encoded);
  auto decoded = imageio::decodeAllImages(*encoded);
  ASSERT_EQ(decoded.size(), 3u);
  const imageio::PixelBuffer* sources[] = {&a, &b, &c};
  // Compared at 16 bits because the last page is Gray16 and 8 bits would hide errors in its low
  // half.
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(compare(toRgba(decoded[i].pixels, 16, true), toRgba(*sources[i], 16, true)).maxDiff,
              0u)
        << i;
  EXPECT_EQ(decoded[2].properties.tiffCompression, 5u);
}

TEST(GifEncoding, ManyColoursAreQuantisedAndDithered) {
  imageio::PixelBuffer photo = smoothImage(kRGB8, 64, 48);
  auto encoded = imageio::encodeImage(format("GIF"), photo, {});
  ASSERT_TRUE(encoded);
  auto decoded = imageio::decodeImage(*encoded);
  ASSERT_TRUE(decoded);
  // The mean is used because dithering trades error in single pixels for the right average colour.
  EXPECT_LE(compare(toRgba(decoded->pixels, 8, false), toRgba(photo, 8, false)).meanDiff, 4.0);
  // The table holds three bytes per colour, so these limits mean from 1 to 256 entries.
  ASSERT_GE(decoded->properties.rgbColorTable.size(), 3u);
  EXPECT_LE(decoded->properties.rgbColorTable.size(), 256u * 3);
}

TEST(GifEncoding, TransparencyIsCutAtHalfOrDithered) {
  imageio::PixelBuffer half = makeImage(kRGBA8, 40, 40, 5, 4);
  // Every pixel 40% covered.
  std::vector<uint16_t> row(40 * 4);
  // Reads each row back and replaces alpha alone, so the colours stay as makeImage drew them.
  // 26214 / 65535 is 0.4, just under the half at which plain encoding cuts.
  for (uint32_t y = 0; y < 40; ++y) {
    imageio::readWideRow(half, y, row.data());
    for (int x = 0; x < 40; ++x) row[x * 4 + 3] = 26214;
    imageio::writeWideRow(half, y, row.data());
  }
  auto countOpaque = [](const imageio::PixelBuffer& px) {
    Rgba r = toRgba(px, 8, false);
    int n = 0;
    for (size_t i = 0; i < r.px.size(); i += 4) n += r.px[i + 3] == 255;
    return n;
  };
  imageio::ImageProperties cut, dither;
  dither.ditherTransparency = true;
  auto plain = imageio::decodeImage(*imageio::encodeImage(format("GIF"), half, cut));
  auto dithered = imageio::decodeImage(*imageio::encodeImage(format("GIF"), half, dither));
  ASSERT_TRUE(plain && dithered);
  // Without dithering, 0.4 falls below the cut everywhere and no pixel stays opaque. With it,
  // about 0.4 * 1600 = 640 should.
  EXPECT_EQ(countOpaque(plain->pixels), 0);
  int opaque = countOpaque(dithered->pixels);
  EXPECT_NEAR(opaque, 0.4 * 1600, 80);  // coverage survives as a pattern
}

TEST(GifEncoding, UsesTheGivenColourTable) {
  imageio::PixelBuffer px = makeImage(kRGB8, 10, 10, 9);
  imageio::ImageProperties props;
  // Two entries, black and white. Decoded pixels must come from this table, although the source
  // has other colours.
  props.rgbColorTable = {0, 0, 0, 255, 255, 255};
  auto decoded = imageio::decodeImage(*imageio::encodeImage(format("GIF"), px, props));
  ASSERT_TRUE(decoded);
  Rgba r = toRgba(decoded->pixels, 8, false);
  for (size_t i = 0; i < r.px.size(); i += 4) {
    EXPECT_TRUE(r.px[i] == 0 || r.px[i] == 255);
    EXPECT_EQ(r.px[i], r.px[i + 1]);
  }
}

TEST(JpegEncoding, FactorTradesSizeForFidelity) {
  imageio::PixelBuffer px = smoothImage(kRGB8, 96, 64);
  size_t previous = 0;
  double previousError = 1e9;
  // The factors must rise, since each pass is measured against the one before: the file has to
  // grow and the error to shrink. The starting values, 0 bytes and 1e9, let the first pass
  // succeed.
  for (double factor : {0.0, 0.3, 0.6, 0.9, 1.0}) {
    imageio::ImageProperties props;
    props.compressionFactor = factor;
    auto encoded = imageio::encodeImage(format("JPEG"), px, props);
    ASSERT_TRUE(encoded);
    auto decoded = imageio::decodeImage(*encoded);
    ASSERT_TRUE(decoded);
    double error = compare(toRgba(decoded->pixels, 8, false), toRgba(px, 8, false)).meanDiff;
    EXPECT_GT(encoded->size(), previous) << factor;
    EXPECT_LT(error, previousError) << factor;
    previous = encoded->size();
    previousError = error;
    // At the lowest settings baseline tables saturate and the estimate cannot tell.
    if (factor >= 0.3) {
      // The decoder estimates the factor from the file, so it is checked to within 0.03 and not
      // for equality.
      EXPECT_NEAR(*decoded->properties.compressionFactor, factor, 0.03) << factor;
    }
  }
}

TEST(JpegEncoding, AlphaIsFlattenedOntoWhite) {
  imageio::PixelBuffer px = makeImage(kRGBA8, 16, 16, 1, 1);
  std::vector<uint16_t> row(16 * 4);
  for (uint32_t y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Black under zero alpha: if alpha were simply dropped the result would be black, so a white
      // result proves the flattening.
      row[x * 4] = 0, row[x * 4 + 1] = 0, row[x * 4 + 2] = 0, row[x * 4 + 3] = 0;  // clear
    }
    imageio::writeWideRow(px, y, row.data());
  }
  imageio::ImageProperties props;
  props.compressionFactor = 1.0;
  auto decoded = imageio::decodeImage(*imageio::encodeImage(format("JPEG"), px, props));
  ASSERT_TRUE(decoded);
  EXPECT_FALSE(decoded->pixels.layout.hasAlpha);
  Rgba r = toRgba(decoded->pixels, 8, false);
  // One step below 255 is allowed for JPEG's rounding.
  EXPECT_GE(r.px[0], 254);
}

}  // namespace
}  // namespace voq::testing
