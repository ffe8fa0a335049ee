// Animated GIFs: frame count, loop count, durations, and each frame composited as
// its predecessors' disposal methods leave the screen; and the limit on the frames of
// a GIF and the pages of a TIFF that one file may make a decoder read.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <set>

#include "imageio/decode_limits.h"
#include "imageio/gif_animation.h"
#include "imageio/tiff_codec.h"
#include "oracle.h"
#include "test_files.h"
#include "test_images.h"
#include "testdata.h"

namespace voq::testing {
namespace {

std::vector<uint8_t> corpusBytes(const std::string& path) {
  return readFile(testdataDir() + "/" + path);
}

struct AnimationCase {
  const char* path;
  int frames;
  std::optional<int> loops;
  double firstDuration;
};

class GifAnimationTest : public ::testing::TestWithParam<AnimationCase> {};

TEST_P(GifAnimationTest, ReportsFramesLoopsAndDurations) {
  VOQ_SKIP_WITHOUT_CORPUS();
  const AnimationCase& c = GetParam();
  auto image = imageio::decodeImage(corpusBytes(c.path));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->properties.frameCount, c.frames);
  EXPECT_EQ(image->properties.currentFrame, 0);
  EXPECT_EQ(image->properties.loopCount, c.loops);
  EXPECT_NEAR(*image->properties.currentFrameDuration, c.firstDuration, 1e-9);
  ASSERT_TRUE(image->animation);
  EXPECT_EQ(image->animation->frameCount(), c.frames);
}

INSTANTIATE_TEST_SUITE_P(Corpus, GifAnimationTest,
                         ::testing::Values(AnimationCase{"gif/image-gif/moon_impact.gif", 14, 10,
                                                         0.15},
                                           AnimationCase{"gif/pillow/chi.gif", 31, 0, 0.10},
                                           AnimationCase{"gif/pillow/iss634.gif", 42, 0, 0.0},
                                           AnimationCase{"gif/pillow/hopper.gif", 1, {}, 0.0}),
                         [](const auto& info) { return testName(info.param.path); });

// Every frame of every animated GIF against stb_image's frames, leaving out the
// pixels that are transparent for us (stb_image paints those with the background).
// stb_image restores "restore to previous" frames to the screen as it was after the
// frame before last was drawn, not before the frame itself was drawn; files that use
// that disposal are checked below against hand-made animations instead.
TEST(GifFrames, MatchStbFrameByFrame) {
  VOQ_SKIP_WITHOUT_CORPUS();
  const std::set<std::string> restorePrevious = {"gif/image-rs/mixed-disposal.gif",
                                                 "gif/pillow/dispose_prev.gif",
                                                 "gif/pillow/multiple_comments.gif"};
  int compared = 0;
  for (const CorpusFile& f : corpus()) {
    if (f.format != "gif" || f.validity == "broken" || f.path.rfind("gif/", 0) != 0) continue;
    if (restorePrevious.count(f.path)) continue;
    auto bytes = corpusBytes(f.path);
    auto ours = imageio::decodeAllImages(bytes);
    auto theirs = stbDecodeGifFrames(bytes);
    if (ours.size() < 2 || ours.size() != theirs.size()) continue;
    for (size_t i = 0; i < ours.size(); ++i) {
      Rgba mine = toRgba(ours[i].pixels, 8, false);
      Rgba other = theirs[i];
      for (size_t k = 0; k < mine.px.size() && k < other.px.size(); k += 4)
        if (mine.px[k + 3] == 0) other.px[k + 3] = 0;
      Diff d = compare(mine, other);
      EXPECT_EQ(d.maxDiff, 0u) << f.path << " frame " << i << ": " << d.describe();
      ++compared;
    }
  }
  EXPECT_GT(compared, 50);
}

TEST(GifFrames, DisposalMethods) {
  struct {
    int disposal;
    uint16_t right[4];  // the right pixel in the third frame
  } cases[] = {
      {DISPOSE_DO_NOT, {0, 255, 0, 255}},    // frame 2 stays
      {DISPOSE_BACKGROUND, {0, 0, 0, 0}},    // cleared to transparent
      {DISPOSE_PREVIOUS, {255, 0, 0, 255}},  // back to frame 1
  };
  for (const auto& c : cases) {
    auto frames = imageio::decodeAllImages(threeFrameGif(c.disposal));
    ASSERT_EQ(frames.size(), 3u);
    Rgba third = toRgba(frames[2].pixels, 8, false);
    EXPECT_EQ(third.at(0, 0)[2], 255) << c.disposal;  // the new blue pixel
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(third.at(1, 0)[k], c.right[k]) << c.disposal << " channel " << k;
    Rgba second = toRgba(frames[1].pixels, 8, false);
    EXPECT_EQ(second.at(1, 0)[1], 255);
  }
}

// A TIFF of three 2x2 grey pages.
std::vector<uint8_t> threePages() {
  const LayoutCase gray{"Gray8", imageio::ColorModel::Gray, false, 8};
  imageio::PixelBuffer pages[3] = {makeImage(gray, 2, 2, 1), makeImage(gray, 2, 2, 2),
                                   makeImage(gray, 2, 2, 3)};
  std::vector<imageio::TiffPage> list;
  for (const imageio::PixelBuffer& p : pages) list.push_back({&p, {}});
  auto tiff = imageio::encodeTIFF(list);
  return tiff ? std::vector<uint8_t>(tiff->begin(), tiff->end()) : std::vector<uint8_t>{};
}

// Frames and pages past DecodeLimits::maxFrames are not read; those before it are.
TEST(FrameLimits, GifFramesAndTiffPagesStopAtTheLimit) {
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } files[] = {{"GIF", threeFrameGif(DISPOSE_DO_NOT)}, {"TIFF", threePages()}};
  const imageio::DecodeLimits saved = imageio::decodeLimits();
  for (const auto& file : files) {
    ASSERT_EQ(imageio::decodeAllImages(file.bytes).size(), 3u) << file.name;
    for (uint32_t limit : {1u, 2u, 3u}) {
      imageio::DecodeLimits limits = saved;
      limits.maxFrames = limit;
      imageio::setDecodeLimits(limits);
      EXPECT_EQ(imageio::decodeAllImages(file.bytes).size(), limit) << file.name << " " << limit;
      EXPECT_TRUE(imageio::decodeImage(file.bytes)) << file.name << " " << limit;
    }
    imageio::setDecodeLimits(saved);
  }
  imageio::DecodeLimits two = saved;
  two.maxFrames = 2;
  imageio::setDecodeLimits(two);
  auto anim = imageio::GifAnimation::decode(threeFrameGif(DISPOSE_DO_NOT));
  imageio::setDecodeLimits(saved);
  ASSERT_TRUE(anim);
  EXPECT_EQ(anim->frameCount(), 2);
}

TEST(GifFrames, SelectingFramesInAnyOrderGivesTheSamePixels) {
  auto anim = imageio::GifAnimation::decode(threeFrameGif(DISPOSE_PREVIOUS));
  ASSERT_TRUE(anim);
  ASSERT_EQ(anim->frameCount(), 3);
  std::vector<Rgba> forward;
  for (int i = 0; i < anim->frameCount(); ++i) {
    imageio::PixelBuffer px;
    ASSERT_TRUE(anim->renderFrame(i, &px));
    forward.push_back(toRgba(px, 8, false));
  }
  for (int i : {2, 0, 1, 2, 2, 1}) {
    imageio::PixelBuffer px;
    ASSERT_TRUE(anim->renderFrame(i, &px));
    EXPECT_EQ(compare(toRgba(px, 8, false), forward[i], false).maxDiff, 0u) << i;
  }
  imageio::PixelBuffer px;
  EXPECT_FALSE(anim->renderFrame(-1, &px));
  EXPECT_FALSE(anim->renderFrame(anim->frameCount(), &px));
}

TEST(GifFrames, InterlacedRowsLandInPlace) {
  const std::vector<uint8_t> bytes = interlacedGif();
  auto interlaced = imageio::decodeImage(bytes);
  auto oracle = stbDecode(bytes);
  ASSERT_TRUE(interlaced && oracle);
  Rgba mine = toRgba(interlaced->pixels, 8, false);
  EXPECT_EQ(compare(mine, *oracle).maxDiff, 0u);
  const uint8_t red[] = {0, 255, 0, 0}, green[] = {0, 0, 255, 0}, blue[] = {0, 0, 0, 255};
  for (uint32_t y = 0; y < mine.h; ++y) {
    EXPECT_EQ(mine.at(1, y)[0], red[y % 4]) << "row " << y;
    EXPECT_EQ(mine.at(1, y)[1], green[y % 4]) << "row " << y;
    EXPECT_EQ(mine.at(1, y)[2], blue[y % 4]) << "row " << y;
  }
}

TEST(GifFrames, ColourTableIsReported) {
  auto image = imageio::decodeImage(threeFrameGif(DISPOSE_DO_NOT));
  ASSERT_TRUE(image);
  const std::vector<uint8_t> table = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  EXPECT_EQ(image->properties.rgbColorTable, table);
}

}  // namespace
}  // namespace voq::testing
