// Every file of the corpus, broken ones included, goes through the decoders (first
// image and all images) without a crash, and what decodes has a consistent buffer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "imageio/codec.h"
#include "testdata.h"

namespace voq::testing {
namespace {

class CorpusTest : public ::testing::TestWithParam<CorpusFile> {};

TEST_P(CorpusTest, DecodesOrRefusesCleanly) {
  VOQ_SKIP_WITHOUT_CORPUS();
  const CorpusFile& f = GetParam();
  std::vector<uint8_t> bytes = readCorpusFile(f);
  auto first = imageio::decodeImage(bytes);
  auto all = imageio::decodeAllImages(bytes);
  if (first) {
    const imageio::PixelLayout& l = first->pixels.layout;
    EXPECT_GT(l.width, 0u) << f.path;
    EXPECT_GE(first->pixels.bytes.size(), l.totalBytes()) << f.path;
    EXPECT_FALSE(all.empty()) << f.path << ": first image decodes, the list is empty";
  }
  for (const auto& image : all)
    EXPECT_GE(image.pixels.bytes.size(), image.pixels.layout.totalBytes()) << f.path;
  // Truncated copies of small files must not crash either.
  if (bytes.size() < 64 * 1024 && first)
    for (size_t cut : {bytes.size() / 2, bytes.size() * 9 / 10, size_t(40)})
      if (cut < bytes.size()) imageio::decodeImage(std::span(bytes.data(), cut));
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusTest, ::testing::ValuesIn(corpusCases()),
                         [](const auto& info) { return testName(info.param.path); });

TEST(Crashers, DecodeOrRefuseCleanly) {
  const std::filesystem::path dir =
      std::filesystem::path(std::getenv("VOQ_SOURCE_DIR") ? std::getenv("VOQ_SOURCE_DIR") : ".") /
      "tests/platform/imageio/crashers";
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".md") continue;
    std::vector<uint8_t> bytes = readFile(entry.path().string());
    imageio::decodeImage(bytes);
    imageio::decodeAllImages(bytes);
  }
}

}  // namespace
}  // namespace voq::testing
