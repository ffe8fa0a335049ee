// Every readable file of the corpus decodes to the pixels that an independent decoder
// gives: stb_image for PNG, BMP, GIF and JPEG, libtiff's RGBA reader for TIFF.
// Lossless formats must match exactly; JPEG within the differences that two IDCT and
// upsampling implementations make.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "imageio/codec.h"
#include "oracle.h"
#include "testdata.h"

namespace voq::testing {
namespace {

constexpr const char* kTinyJpeg =
    "smaller than one chroma block: libjpeg's and stb_image's upsamplers differ at the edges";

// Files we read differently from the oracle on purpose, each with the reason.
const std::map<std::string, std::string>& deliberateDifferences() {
  static const std::map<std::string, std::string> m = {
      {"bmp/other/Core_1_Bit.bmp", "stb_image misreads the 3-byte palette of this OS/2 1.x file"},
      {"bmp/q/pal8os2sp.bmp",
       "stb_image misreads the short OS/2 1.x palette (ours equals g/pal8os2.bmp)"},
      {"jpeg/jpeg-decoder/mozilla/jpg-size-3x3.jpg", kTinyJpeg},
      {"jpeg/jpeg-decoder/mozilla/jpg-size-4x4.jpg", kTinyJpeg},
      {"jpeg/pillow/app13.jpg", kTinyJpeg},
      {"jpeg/twelvemonkeys/duplicate-component-ids.jpg",
       "two components share an id; libjpeg and stb_image assign the scans differently"},
      {"jpeg/jpeg-decoder/progressive-missing-dc.jpg",
       "without DC scans libjpeg shows grey, stb_image leaves the coefficients at zero"},
      {"tiff/image-tiff/cmyk-4c-8b.tiff",
       "libtiff's RGBA reader drops the alpha of CMYK; we keep it"},
      {"tiff/image-tiff/big_g4.tif",
       "65537 pixels high: past the decode limit of 65535 pixels a side, we refuse it"},
      {"tiff/libtiffpic/text.tif",
       "libtiff's ThunderScan decoder leaves some pixels at row ends unwritten; the RGBA reader "
       "shows "
       "whatever its buffer held, we show blank paper"},
      {"tiff/twelvemonkeys/incorrect-compression-rle-as-g3.tif",
       "the strip is not G3 data; libtiff's RGBA reader shows blank paper, we refuse it"},
  };
  return m;
}

bool comparedWithOracle(const CorpusFile& f) {
  static const std::set<std::string> formats = {"png", "jpeg", "gif", "bmp", "tiff"};
  return formats.count(f.format) && f.validity != "broken" && f.path.rfind("broken/", 0) != 0;
}

// stb_image paints every pixel that the first GIF frame does not draw (uncovered or
// transparent-index pixels) with the background colour of the frame's palette; we
// leave them transparent, as browsers do. Those pixels are left out.
void hideUndrawnGifPixels(const Rgba& mine, Rgba& oracle) {
  if (mine.w != oracle.w || mine.h != oracle.h) return;
  for (size_t i = 0; i < size_t(mine.w) * mine.h; ++i)
    if (mine.px[i * 4 + 3] == 0) oracle.px[i * 4 + 3] = 0;
}

class OracleTest : public ::testing::TestWithParam<CorpusFile> {};

TEST_P(OracleTest, MatchesIndependentDecoder) {
  VOQ_SKIP_WITHOUT_CORPUS();
  const CorpusFile& f = GetParam();
  if (auto it = deliberateDifferences().find(f.path); it != deliberateDifferences().end())
    GTEST_SKIP() << it->second;
  std::vector<uint8_t> bytes = readCorpusFile(f);
  ASSERT_FALSE(bytes.empty()) << f.path;
  auto ours = imageio::decodeImage(bytes);
  const bool tiff = f.format == "tiff";
  const bool sixteen = f.format == "png" && ours && ours->pixels.layout.bitsPerSample == 16;
  std::optional<Rgba> oracle = tiff ? libtiffRGBA(bytes) : stbDecode(bytes, sixteen);
  if (!oracle) {
    if (!ours) GTEST_SKIP() << "neither decoder reads it";
    GTEST_SKIP() << "the oracle does not read it";
  }
  ASSERT_TRUE(ours) << f.path << ": refused, but the oracle reads it";
  const imageio::PixelLayout& l = ours->pixels.layout;
  ASSERT_GE(ours->pixels.bytes.size(), l.totalBytes());
  Diff d;
  uint32_t maxAllowed = 0;
  double meanAllowed = 0;
  if (tiff) {
    // libtiff truncates 16-bit samples and CMYK products to 8 bits where we round;
    // re-premultiplying a layout other than RGBA may also round one level off.
    Rgba mine = l.bitsPerSample == 16 && l.model == imageio::ColorModel::Gray
                    ? to8Bits(toRgba(ours->pixels, 16, true), true)
                    : toRgba(ours->pixels, 8, true);
    d = compare(mine, *oracle, false);
    if (l.model == imageio::ColorModel::CMYK || l.bitsPerSample == 16 ||
        (l.hasAlpha &&
         !(l.model == imageio::ColorModel::RGB && l.premultiplied && l.bitsPerSample == 8)))
      maxAllowed = 1;
  } else if (f.format == "jpeg") {
    d = compare(toRgba(ours->pixels, 8, false), *oracle);
    maxAllowed = 255;
    meanAllowed = 1.0;
  } else {
    Rgba mine = toRgba(ours->pixels, sixteen ? 16 : 8, false);
    if (f.format == "gif") hideUndrawnGifPixels(mine, *oracle);
    d = compare(mine, *oracle);
  }
  ASSERT_TRUE(d.sameSize) << f.path << ": ours " << l.width << "x" << l.height << ", oracle "
                          << oracle->w << "x" << oracle->h;
  EXPECT_LE(d.maxDiff, maxAllowed) << f.path << ": " << d.describe();
  EXPECT_LE(d.meanDiff, meanAllowed > 0 ? meanAllowed : double(maxAllowed))
      << f.path << ": " << d.describe();
}

INSTANTIATE_TEST_SUITE_P(Corpus, OracleTest, ::testing::ValuesIn(corpusCases(comparedWithOracle)),
                         [](const auto& info) { return testName(info.param.path); });

}  // namespace
}  // namespace voq::testing
