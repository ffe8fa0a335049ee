// WebP beyond single pictures: animations (img2webp's committed one, and ones made here
// with libwebp's animation encoder, whose frames it cuts into blended sub-rectangles)
// come back frame by frame with their durations and loop count; lossless pictures
// come back exactly; the EXIF orientation and ICC profile of the container are read;
// the frame and memory limits hold.
#include <gtest/gtest.h>

#include <webp/encode.h>
#include <webp/mux.h>

#include "exif_block.h"
#include "imageio/animation.h"
#include "imageio/codec.h"
#include "oracle.h"
#include "scoped_limits.h"
#include "support/fixtures.h"
#include "test_images.h"
#include "testdata.h"

namespace voq::testing {
namespace {

using imageio::ColorModel;

const LayoutCase kRGB8{"RGB8", ColorModel::RGB, false, 8};
const LayoutCase kRGBA8{"RGBA8", ColorModel::RGB, true, 8};

// Copies the bytes, so the caller can clear libwebp's own memory and keep the result.
std::vector<uint8_t> copyOf(const WebPData& d) { return {d.bytes, d.bytes + d.size}; }

// An animation of RGBA frames through WebPAnimEncoder, lossless; durations in ms.
std::vector<uint8_t> animate(const std::vector<imageio::PixelBuffer>& frames,
                             const std::vector<int>& durations, int loops) {
  // The first frame sets the canvas size for the whole animation, so there must be at least one
  // frame, the others must have its size, and durations needs an entry for each.
  const int w = int(frames[0].layout.width), h = int(frames[0].layout.height);
  WebPAnimEncoderOptions options;
  WebPAnimEncoderOptionsInit(&options);
  options.anim_params.loop_count = loops;
  // Keeps the encoder from choosing lossy frames, which would break the exact comparison.
  options.allow_mixed = 0;
  WebPAnimEncoder* encoder = WebPAnimEncoderNew(w, h, &options);
  WebPConfig config;
  WebPConfigInit(&config);
  config.lossless = 1;
  // Keeps the colour values under fully transparent pixels, which libwebp is otherwise free to
  // change.
  config.exact = 1;
  int timestamp = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    WebPPicture picture;
    WebPPictureInit(&picture);
    // Set before the import, so the pixels are stored as ARGB; the YUV form would lose colour
    // detail.
    picture.use_argb = 1;
    picture.width = w;
    picture.height = h;
    WebPPictureImportRGBA(&picture, frames[i].bytes.data(), int(frames[i].layout.bytesPerRow));
    // The encoder takes start times, not durations: 70, 130 and 1000 ms put the frames at 0, 70
    // and 200.
    WebPAnimEncoderAdd(encoder, &picture, timestamp, &config);
    WebPPictureFree(&picture);
    timestamp += durations[i];
  }
  // The closing call without a picture gives the end time, 1200 in that example, from which the
  // last frame gets its duration of 1000 ms.
  WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr);
  WebPData out;
  WebPDataInit(&out);
  WebPAnimEncoderAssemble(encoder, &out);
  WebPAnimEncoderDelete(encoder);
  std::vector<uint8_t> bytes = copyOf(out);
  WebPDataClear(&out);
  return bytes;
}

// Checks a file along two paths: decodeAllImages for the frames in order, and the animation object
// of decodeImage for single frames on demand. Durations are in seconds. At least three frames are
// needed, since the last loop asks for index 2. A failed ASSERT leaves this helper but not the
// test that called it.
void expectFrames(const std::vector<uint8_t>& file, const std::vector<Rgba>& expected,
                  const std::vector<double>& durations, int loops) {
  auto first = imageio::decodeImage(file);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->properties.frameCount, int(expected.size()));
  EXPECT_EQ(first->properties.loopCount, loops);
  ASSERT_TRUE(first->animation);
  auto frames = imageio::decodeAllImages(file);
  ASSERT_EQ(frames.size(), expected.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(frames[i].properties.currentFrame, int(i));
    EXPECT_NEAR(*frames[i].properties.currentFrameDuration, durations[i], 1e-9);
    Diff d = compare(toRgba(frames[i].pixels, 8, false), expected[i]);
    ASSERT_TRUE(d.sameSize);
    EXPECT_EQ(d.maxDiff, 0u) << d.describe();
  }
  // Frames shown out of order are the same.
  for (int i : {2, 0, 1, 1}) {
    imageio::PixelBuffer px;
    ASSERT_TRUE(first->animation->renderFrame(i, &px));
    EXPECT_EQ(compare(toRgba(px, 8, false), expected[i]).maxDiff, 0u) << i;
  }
}

TEST(WebPAnimation, Img2webpsFramesDurationsAndLoops) {
  // The expected pictures come from PNG files read by stb_image, so they do not depend on the
  // decoder under test.
  std::vector<Rgba> expected;
  for (const char* frame : {"anim-frame1.png", "anim-frame2.png", "anim-frame3.png"})
    expected.push_back(*stbDecode(readFile(voq::test::FixturePath(frame))));
  expectFrames(readFile(voq::test::FixturePath("webp-anim.webp")), expected, {0.1, 0.25, 0.04}, 2);
}

TEST(WebPAnimation, BlendedSubRectanglesAndTransparency) {
  // Each frame changes a corner of the one before, and the last clears pixels.
  std::vector<imageio::PixelBuffer> frames;
  frames.push_back(makeImage(kRGBA8, 30, 20, 1));
  makeAlphaBinary(frames[0]);
  for (int f = 1; f < 3; ++f) {
    // The same seed as the first frame, so outside its patch each frame equals the first one.
    frames.push_back(makeImage(kRGBA8, 30, 20, 1));
    makeAlphaBinary(frames.back());
    // The patch covers rows 0 to 7 and ten pixels from column 4 * f: columns 4 to 13 in the second
    // frame, 8 to 17 in the third. The third therefore also puts columns 4 to 7 back to the first
    // frame's pixels. The patch is copied after makeAlphaBinary, so it brings partial alpha
    // values.
    const imageio::PixelBuffer patch = makeImage(kRGBA8, 30, 20, 10 + f);
    for (uint32_t y = 0; y < 8; ++y)
      std::memcpy(frames.back().row(y) + 4 * 4 * f, patch.row(y), 10 * 4);
  }
  std::vector<Rgba> expected;
  for (const imageio::PixelBuffer& px : frames) expected.push_back(toRgba(px, 8, false));
  // A loop count of 0 means endless in WebP; 5 is a finite count.
  for (int loops : {0, 5})
    expectFrames(animate(frames, {70, 130, 1000}, loops), expected, {0.07, 0.13, 1.0}, loops);
}

TEST(WebPLossless, ComesBackExactly) {
  for (const LayoutCase& layout : {kRGB8, kRGBA8}) {
    SCOPED_TRACE(layout.name);
    const imageio::PixelBuffer source = makeImage(layout, 33, 17, 4);
    uint8_t* encoded = nullptr;
    const int stride = int(source.layout.bytesPerRow);
    const size_t size = layout.alpha
                            ? WebPEncodeLosslessRGBA(source.bytes.data(), 33, 17, stride, &encoded)
                            : WebPEncodeLosslessRGB(source.bytes.data(), 33, 17, stride, &encoded);
    // The simple encoding functions return 0 on failure.
    ASSERT_GT(size, 0u);
    const std::vector<uint8_t> file(encoded, encoded + size);
    WebPFree(encoded);
    auto ours = imageio::decodeImage(file);
    ASSERT_TRUE(ours);
    EXPECT_EQ(ours->pixels.layout.hasAlpha, layout.alpha);
    EXPECT_FALSE(ours->animation);
    Diff d = compare(toRgba(ours->pixels, 8, false), toRgba(source, 8, false));
    EXPECT_EQ(d.maxDiff, 0u) << d.describe();
  }
}

TEST(WebPMetadata, OrientationExifAndIccOfTheContainer) {
  const imageio::PixelBuffer source = makeImage(kRGB8, 20, 10, 2);
  uint8_t* encoded = nullptr;
  // The stride of 60 is 20 pixels of 3 bytes. Quality 90 is lossy, so the pixels are not compared
  // below.
  const size_t size = WebPEncodeRGB(source.bytes.data(), 20, 10, 60, 90, &encoded);
  ASSERT_GT(size, 0u);
  // The profile is just 180 bytes of value 3; what counts is that they come back unchanged.
  std::vector<uint8_t> exif = exifBlock(6), icc(180, 3);
  WebPMux* mux = WebPMuxNew();
  const WebPData image{encoded, size}, exifData{exif.data(), exif.size()},
      iccData{icc.data(), icc.size()};
  // The last argument makes the mux copy the data instead of pointing into these buffers.
  WebPMuxSetImage(mux, &image, 1);
  WebPMuxSetChunk(mux, "EXIF", &exifData, 1);
  WebPMuxSetChunk(mux, "ICCP", &iccData, 1);
  WebPData assembled;
  WebPDataInit(&assembled);
  ASSERT_EQ(WebPMuxAssemble(mux, &assembled), WEBP_MUX_OK);
  const std::vector<uint8_t> file = copyOf(assembled);
  WebPDataClear(&assembled);
  WebPMuxDelete(mux);
  WebPFree(encoded);

  auto ours = imageio::decodeImage(file);
  ASSERT_TRUE(ours);
  EXPECT_EQ(ours->properties.orientation, 6);
  // Orientation 6 is a quarter turn; a decoder that applied it would report a width of 10.
  EXPECT_EQ(ours->pixels.layout.width, 20u);  // as stored
  EXPECT_EQ(ours->properties.iccProfile, icc);
  ASSERT_TRUE(ours->properties.exif);
  ASSERT_EQ(ours->properties.exif->size(), 1u);
  EXPECT_EQ(ours->properties.exif->front().first, "DateTimeOriginal");
}

TEST(WebPLimits, FramesAndMemory) {
  const std::vector<uint8_t> file =
      readFile(voq::test::FixturePath("webp-anim.webp"));  // 3 of 32 x 24
  imageio::DecodeLimits limits;
  // This limit shortens the animation instead of refusing it: both the reported count and the
  // decoded list stop at 2.
  limits.maxFrames = 2;
  {
    ScopedDecodeLimits two(limits);
    EXPECT_EQ(imageio::decodeImage(file)->properties.frameCount, 2);
    EXPECT_EQ(imageio::decodeAllImages(file).size(), 2u);
  }
  // The RGBA canvas fits, and two RGB frames of 2304 bytes, not the three all
  // frames need: the first frame decodes, all frames are refused.
  limits = {};
  // The canvas takes 32 x 24 x 4 = 3072 bytes; two RGB frames take 4608, three 6912.
  limits.maxBytes = 5000;
  {
    ScopedDecodeLimits small(limits);
    EXPECT_TRUE(imageio::decodeImage(file));
    imageio::DecodeFailure why;
    EXPECT_TRUE(imageio::decodeAllImages(file, &why).empty());
    EXPECT_EQ(why.kind, imageio::DecodeFailureKind::Limit) << why.message();
  }
  limits.maxBytes = 3000;  // not even the canvas
  ScopedDecodeLimits tiny(limits);
  EXPECT_FALSE(imageio::decodeImage(file));
  EXPECT_TRUE(imageio::decodeAllImages(file).empty());
}

TEST(WebPBroken, AnimationsCutShortGiveNothing) {
  const std::vector<uint8_t> file = readFile(voq::test::FixturePath("webp-anim.webp"));
  // 20 bytes end just after the RIFF header (12) and the first chunk's header (8). The last cut
  // lacks a single byte, and even then no earlier frames are handed out.
  for (size_t cut : {size_t(20), file.size() / 2, file.size() - 1}) {
    EXPECT_FALSE(imageio::decodeImage(std::span(file.data(), cut))) << cut;
    EXPECT_TRUE(imageio::decodeAllImages(std::span(file.data(), cut)).empty()) << cut;
  }
}

}  // namespace
}  // namespace voq::testing
