// Animated GIFs written frame by frame: every frame comes back as it was given (exactly,
// at 256 colours or fewer), with its duration, the loop count and transparency that
// does not let the frame before show through; an animation read from a file (GIF or
// WebP) is written back the way it reads.
#include <gtest/gtest.h>

#include "imageio/gif_animation.h"
#include "imageio/gif_encoder.h"
#include "imageio/pixel_convert.h"
#include "oracle.h"
#include "support/fixtures.h"
#include "test_images.h"
#include "testdata.h"

namespace voq::testing {
namespace {

using imageio::ColorModel;

const LayoutCase kRGB8{"RGB8", ColorModel::RGB, false, 8};
const LayoutCase kRGBA8{"RGBA8", ColorModel::RGB, true, 8};

// Every frame and its duration against the decoded ones.
void expectFrames(const std::vector<imageio::DecodedImage>& decoded,
                  const std::vector<const imageio::PixelBuffer*>& frames,
                  const std::vector<double>& durations) {
  ASSERT_EQ(decoded.size(), frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(decoded[i].properties.frameCount, int(frames.size()));
    EXPECT_NEAR(*decoded[i].properties.currentFrameDuration, durations[i], 1e-9);
    Diff d = compare(toRgba(decoded[i].pixels, 8, false), toRgba(*frames[i], 8, false));
    ASSERT_TRUE(d.sameSize);
    EXPECT_EQ(d.maxDiff, 0u) << d.describe();
  }
}

TEST(GifWriting, FramesDurationsAndLoopCountComeBack) {
  const imageio::PixelBuffer a = makeImage(kRGB8, 20, 12, 1, 200),
                             b = makeImage(kRGB8, 20, 12, 2, 256),
                             c = makeImage(kRGB8, 20, 12, 3, 7);
  const std::vector<imageio::GifFrame> frames = {{&a, 0.1}, {&b, 1.25}, {&c, 0}};
  for (std::optional<int> loops :
       {std::optional<int>(0), std::optional<int>(3), std::optional<int>()}) {
    SCOPED_TRACE(loops ? *loops : -1);
    auto gif = imageio::encodeGIFFrames(frames, loops, {});
    ASSERT_TRUE(gif);
    auto decoded = imageio::decodeAllImages(*gif);
    expectFrames(decoded, {&a, &b, &c}, {0.1, 1.25, 0});
    EXPECT_EQ(decoded.front().properties.loopCount, loops);
  }
}

TEST(GifWriting, TransparentPixelsDoNotShowTheFrameBefore) {
  imageio::PixelBuffer opaque = makeImage(kRGBA8, 16, 16, 4, 50);
  imageio::PixelBuffer holes = makeImage(kRGBA8, 16, 16, 5, 50);
  makeAlphaBinary(opaque);
  makeAlphaBinary(holes);
  // The first frame covers everything.
  std::vector<uint16_t> row(16 * 4);
  for (uint32_t y = 0; y < 16; ++y) {
    imageio::readWideRow(opaque, y, row.data());
    for (int x = 0; x < 16; ++x) row[x * 4 + 3] = 65535;
    imageio::writeWideRow(opaque, y, row.data());
  }
  const std::vector<imageio::GifFrame> frames = {{&opaque, 0.5}, {&holes, 0.5}, {&opaque, 0.5}};
  auto gif = imageio::encodeGIFFrames(frames, 0, {});
  ASSERT_TRUE(gif);
  expectFrames(imageio::decodeAllImages(*gif), {&opaque, &holes, &opaque}, {0.5, 0.5, 0.5});
}

TEST(GifWriting, FramesOfOtherSizesSitOnTheLargestScreen) {
  const imageio::PixelBuffer big = makeImage(kRGB8, 10, 8, 6, 20),
                             small = makeImage(kRGB8, 4, 3, 7, 20);
  const std::vector<imageio::GifFrame> frames = {{&small, 0.2}, {&big, 0.2}};
  auto decoded = imageio::decodeAllImages(*imageio::encodeGIFFrames(frames, 0, {}));
  ASSERT_EQ(decoded.size(), 2u);
  Rgba first = toRgba(decoded[0].pixels, 8, false), expected = toRgba(small, 8, false);
  ASSERT_EQ(first.w, 10u);
  ASSERT_EQ(first.h, 8u);
  for (uint32_t y = 0; y < 8; ++y)
    for (uint32_t x = 0; x < 10; ++x)
      for (int k = 0; k < 4; ++k)
        ASSERT_EQ(first.at(x, y)[k], x < 4 && y < 3 ? expected.at(x, y)[k] : 0)
            << x << "," << y << " channel " << k;
  EXPECT_EQ(compare(toRgba(decoded[1].pixels, 8, false), toRgba(big, 8, false)).maxDiff, 0u);
}

TEST(GifWriting, NothingToWrite) {
  EXPECT_FALSE(imageio::encodeGIFFrames({}, 0, {}));
  const std::vector<imageio::GifFrame> empty = {{nullptr, 0}};
  EXPECT_FALSE(imageio::encodeGIFFrames(empty, 0, {}));
}

// Written again, an animation read from a file reads the same.
void expectRewrittenAlike(const std::vector<uint8_t>& file, double meanAllowed) {
  auto original = imageio::decodeImage(file);
  ASSERT_TRUE(original && original->animation);
  auto gif = imageio::encodeGIFAnimation(*original->animation, {});
  ASSERT_TRUE(gif);
  auto before = imageio::decodeAllImages(file), after = imageio::decodeAllImages(*gif);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.front().properties.loopCount, before.front().properties.loopCount);
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(*after[i].properties.currentFrameDuration,
                *before[i].properties.currentFrameDuration, 0.005);
    Diff d = compare(toRgba(after[i].pixels, 8, false), toRgba(before[i].pixels, 8, false));
    ASSERT_TRUE(d.sameSize);
    if (meanAllowed == 0) {
      EXPECT_EQ(d.maxDiff, 0u) << d.describe();
    } else {
      EXPECT_LE(d.meanDiff, meanAllowed) << d.describe();
    }
  }
}

TEST(GifWriting, AGifReadFromAFileIsWrittenBackAsItReads) {
  VOQ_SKIP_WITHOUT_CORPUS();
  for (const char* path : {"gif/image-gif/moon_impact.gif", "gif/pillow/dispose_prev.gif"}) {
    SCOPED_TRACE(path);
    expectRewrittenAlike(readFile(testdataDir() + "/" + path), 0);
  }
}

// The WebP animation's frames are photographs: more than 256 colours, so dithered.
TEST(GifWriting, AWebPAnimationIsWrittenFrameByFrame) {
  expectRewrittenAlike(readFile(voq::test::FixturePath("webp-anim.webp")), 6.0);
}

}  // namespace
}  // namespace voq::testing

namespace voq::testing {
namespace {

// A picture large enough to be mapped to its palette on a second thread while its rows
// are compressed comes out as the one-thread path makes it (a frame of an animation),
// with and without alpha, dithered: the same pixels, every time.
TEST(GifWriting, APipelinedPictureEqualsTheOneThreadPath) {
  for (const LayoutCase& c : {kRGB8, kRGBA8}) {
    SCOPED_TRACE(c.name);
    const imageio::PixelBuffer picture = makeImage(c, 640, 480, 5);
    imageio::ImageProperties dithered;
    dithered.ditherTransparency = true;
    for (const imageio::ImageProperties& properties : {imageio::ImageProperties{}, dithered}) {
      auto single = imageio::encodeGIF(picture, properties);
      const imageio::GifFrame frame{&picture, 0};
      auto framed = imageio::encodeGIFFrames({&frame, 1}, std::nullopt, properties);
      ASSERT_TRUE(single && framed);
      auto a = imageio::decodeImage(*single), b = imageio::decodeImage(*framed);
      ASSERT_TRUE(a && b);
      Diff d = compare(toRgba(a->pixels, 8, false), toRgba(b->pixels, 8, false));
      ASSERT_TRUE(d.sameSize);
      EXPECT_EQ(d.maxDiff, 0u) << d.describe();
      auto again = imageio::encodeGIF(picture, properties);
      ASSERT_TRUE(again);
      EXPECT_TRUE(std::equal(again->begin(), again->end(), single->begin(), single->end()));
    }
  }
}

}  // namespace
}  // namespace voq::testing
