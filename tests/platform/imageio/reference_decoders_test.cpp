// JPEG 2000, WebP, HEIF and AVIF decode to the pixels of the libraries' own tools
// (opj_decompress, dwebp, heif-convert, avifdec): the committed fixtures against the
// tools' decodings committed beside them, the corpus against the tools run here (both
// exactly: the same library code paths make them). Broken files give nothing, and the
// decode limits hold.
#include <gtest/gtest.h>

#include "imageio/codec.h"
#include "imageio/formats.h"
#include "scoped_limits.h"
#include "support/fixtures.h"
#include "testdata.h"
#include "tool_oracle.h"

namespace voq::testing {
namespace {

// Our decoding in the common form, 16 bits per value when the image is that deep.
std::optional<Rgba> ours(const std::vector<uint8_t>& bytes, bool* sixteen) {
  auto image = imageio::decodeImage(bytes);
  if (!image) return std::nullopt;
  *sixteen = image->pixels.layout.bitsPerSample == 16;
  return toRgba(image->pixels, *sixteen ? 16 : 8, false);
}

struct FixtureCase {
  const char* file;
  const char* format;
};

class FixtureTest : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureTest, DecodesToTheToolsPixels) {
  const FixtureCase& c = GetParam();
  const std::vector<uint8_t> bytes = readFile(voq::test::FixturePath(c.file));
  ASSERT_FALSE(bytes.empty()) << voq::test::FixturePath(c.file);
  ASSERT_EQ(imageio::formatOf(bytes), imageio::formatNamed(c.format));
  bool sixteen = false;
  auto mine = ours(bytes, &sixteen);
  ASSERT_TRUE(mine);
  auto reference =
      stbDecode(readFile(voq::test::FixturePath(std::string(c.file) + ".png")), sixteen);
  ASSERT_TRUE(reference);
  Diff d = compare(*mine, *reference);
  ASSERT_TRUE(d.sameSize) << mine->w << "x" << mine->h << " against " << reference->w << "x"
                          << reference->h;
  EXPECT_EQ(d.maxDiff, 0u) << d.describe();

  for (size_t cut : {bytes.size() / 2, size_t(40), size_t(12)})
    EXPECT_FALSE(imageio::decodeImage(std::span(bytes.data(), cut))) << "cut at " << cut;

  imageio::DecodeLimits limits;
  limits.maxPixels = uint64_t(mine->w) * mine->h;
  {
    ScopedDecodeLimits exact(limits);
    EXPECT_TRUE(imageio::decodeImage(bytes));
  }
  limits.maxPixels -= 1;
  ScopedDecodeLimits tooSmall(limits);
  EXPECT_FALSE(imageio::decodeImage(bytes)) << "the limits let a larger image through";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureTest,
                         ::testing::Values(FixtureCase{"jp2-rgba8.jp2", "JPEG2000"},
                                           FixtureCase{"jp2-gray16.jp2", "JPEG2000"},
                                           FixtureCase{"jp2-photo.j2k", "JPEG2000"},
                                           FixtureCase{"webp-lossy.webp", "WEBP"},
                                           FixtureCase{"webp-lossless-alpha.webp", "WEBP"},
                                           FixtureCase{"webp-lossy-alpha.webp", "WEBP"},
                                           FixtureCase{"heif-photo.heic", "HEIF"},
                                           FixtureCase{"heif-alpha.heic", "HEIF"},
                                           FixtureCase{"avif-photo.avif", "AVIF"},
                                           FixtureCase{"avif-alpha.avif", "AVIF"}),
                         [](const auto& info) { return testName(info.param.file); });

// Every readable corpus file of the format against the tool, and its broken files.
void checkCorpus(const std::string& format, const DecoderTool& tool) {
  VOQ_SKIP_WITHOUT_CORPUS();
  if (!haveTool(tool)) GTEST_SKIP() << tool.program << " is not installed";
  int checked = 0;
  for (const CorpusFile& f : corpus()) {
    if (f.format != format) continue;
    SCOPED_TRACE(f.path);
    const std::vector<uint8_t> bytes = readCorpusFile(f);
    // The tools decode no animation; webp_animation_test checks those.
    if (auto first = imageio::decodeImage(bytes); first && first->properties.frameCount > 1)
      continue;
    bool sixteen = false;
    auto mine = ours(bytes, &sixteen);
    auto reference = toolDecode(tool, testdataDir() + "/" + f.path, sixteen);
    if (f.validity == "broken" && !reference) {
      EXPECT_FALSE(mine) << "the tool refuses it";
      EXPECT_TRUE(imageio::decodeAllImages(bytes).empty());
      continue;
    }
    ASSERT_TRUE(reference) << "the tool refuses a file labelled " << f.validity;
    ASSERT_TRUE(mine) << "refused, but the tool reads it";
    Diff d = compare(*mine, *reference);
    ASSERT_TRUE(d.sameSize);
    EXPECT_EQ(d.maxDiff, 0u) << d.describe();
    ++checked;
  }
  EXPECT_GT(checked, 0) << "no " << format << " file in the corpus";
}

TEST(CorpusAgainstTools, JPEG2000) { checkCorpus("jp2", kOpjDecompress); }
TEST(CorpusAgainstTools, WebP) { checkCorpus("webp", kDwebp); }

}  // namespace
}  // namespace voq::testing
