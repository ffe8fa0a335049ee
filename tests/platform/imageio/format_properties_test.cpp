// What each format reads into the properties and writes from them: resolution,
// orientation, gamma, interlacing, ICC profiles, progressive, EXIF, TIFF compression.
#include <gtest/gtest.h>

#include <cmath>

#include "imageio/codec.h"
#include "imageio/decode_limits.h"
#include "imageio/exif.h"
#include "oracle.h"
#include "test_images.h"
#include "testdata.h"

namespace voq::testing {
namespace {

using imageio::ColorModel;
using imageio::ExifDictionary;
using imageio::ExifValue;

std::optional<imageio::DecodedImage> decodeCorpus(const std::string& path) {
  return imageio::decodeImage(readFile(testdataDir() + "/" + path));
}

const ExifValue* find(const ExifDictionary& d, const std::string& key) {
  for (const auto& [k, v] : d)
    if (k == key) return &v;
  return nullptr;
}

struct ReadCase {
  const char* path;
  double dpiX, dpiY;
  int orientation;
  std::optional<double> gamma;
  std::optional<uint32_t> compression;
};

class ReadPropertiesTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadPropertiesTest, ReadsWhatTheFileSays) {
  const ReadCase& c = GetParam();
  auto image = decodeCorpus(c.path);
  ASSERT_TRUE(image) << c.path;
  const auto& p = image->properties;
  EXPECT_NEAR(p.dpiX, c.dpiX, 0.01) << c.path;
  EXPECT_NEAR(p.dpiY, c.dpiY, 0.01) << c.path;
  EXPECT_EQ(p.orientation, c.orientation) << c.path;
  if (c.gamma) {
    ASSERT_TRUE(p.gamma) << c.path;
    EXPECT_NEAR(*p.gamma, *c.gamma, 1e-4) << c.path;
  } else {
    EXPECT_FALSE(p.gamma) << c.path;
  }
  EXPECT_EQ(p.tiffCompression, c.compression) << c.path;
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, ReadPropertiesTest,
    ::testing::Values(
        ReadCase{"png/pngsuite/g07n0g16.png", 72, 72, 1, 0.7, {}},
        ReadCase{"png/pngsuite/basn2c08.png", 72, 72, 1, 1.0, {}},
        ReadCase{"png/pngsuite/cdfn2c08.png", 72, 72, 1, 1.0, {}},      // pHYs without a unit
        ReadCase{"png/pngsuite/cdun2c08.png", 25.4, 25.4, 1, 1.0, {}},  // 1000 per metre
        ReadCase{"jpeg/pillow/exif-200dpcm.jpg", 508, 508, 1, {}, {}},
        ReadCase{"jpeg/pillow/exif-72dpi-int.jpg", 72, 72, 1, {}, {}},
        ReadCase{"jpeg/pillow/hopper_orientation_6.jpg", 72, 72, 6, {}, {}},
        ReadCase{"bmp/g/pal8nonsquare.bmp", 72, 36, 1, {}, {}},
        ReadCase{"bmp/other/hopper.bmp", 96, 96, 1, {}, {}},
        ReadCase{"tiff/pillow/g4_orientation_6.tif", 96, 96, 6, {}, 4},
        ReadCase{"tiff/pillow/tiff_adobe_deflate.tif", 72, 72, 1, {}, 8},
        ReadCase{"tiff/libtiffpic/quad-jpeg.tif", 72, 72, 1, {}, 6}),
    [](const auto& info) { return testName(info.param.path); });

TEST(PngProperties, GammaInterlacingProfileAndResolutionRoundTrip) {
  imageio::PixelBuffer px = makeImage({"RGBA8", ColorModel::RGB, true, 8}, 19, 11, 4);
  imageio::ImageProperties props;
  props.gamma = 0.45455;
  props.interlaced = true;
  props.dpiX = 144;
  props.dpiY = 300;
  auto icc = readFile(testdataDir() + "/png/other/monkey16.png");
  auto monkey = imageio::decodeImage(icc);
  ASSERT_TRUE(monkey && !monkey->properties.iccProfile.empty());
  props.iccProfile = monkey->properties.iccProfile;
  auto encoded = imageio::encodeImage(format("PNG"), px, props);
  ASSERT_TRUE(encoded);
  auto decoded = imageio::decodeImage(*encoded);
  ASSERT_TRUE(decoded);
  EXPECT_NEAR(*decoded->properties.gamma, 0.45455, 1e-5);
  EXPECT_EQ(decoded->properties.interlaced, true);
  EXPECT_NEAR(decoded->properties.dpiX, 144, 0.05);
  EXPECT_NEAR(decoded->properties.dpiY, 300, 0.05);
  EXPECT_EQ(decoded->properties.iccProfile, props.iccProfile);
  EXPECT_EQ(compare(toRgba(decoded->pixels, 8, false), toRgba(px, 8, false)).maxDiff, 0u);

  auto plain = imageio::decodeImage(*imageio::encodeImage(format("PNG"), px, {}));
  EXPECT_FALSE(plain->properties.interlaced);
  EXPECT_FALSE(plain->properties.gamma);
  EXPECT_EQ(plain->properties.dpiX, 72);
}

TEST(JpegProperties, ProgressiveAndResolutionRoundTrip) {
  imageio::PixelBuffer px = makeImage({"RGB8", ColorModel::RGB, false, 8}, 40, 30, 4);
  for (bool progressive : {false, true}) {
    imageio::ImageProperties props;
    props.progressive = progressive;
    props.dpiX = props.dpiY = 300;
    auto decoded = imageio::decodeImage(*imageio::encodeImage(format("JPEG"), px, props));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->properties.progressive, progressive);
    EXPECT_EQ(decoded->properties.dpiX, 300);
  }
}

TEST(JpegProperties, CameraExifIsReadByTagName) {
  auto image = decodeCorpus("jpeg/exif-samples/Canon_40D.jpg");
  ASSERT_TRUE(image && image->properties.exif);
  const ExifDictionary& exif = *image->properties.exif;
  const ExifValue* date = find(exif, "DateTimeOriginal");
  ASSERT_TRUE(date);
  EXPECT_EQ(std::get<std::string>(date->value), "2008:05:30 15:56:01");
  const ExifValue* exposure = find(exif, "ExposureTime");
  ASSERT_TRUE(exposure);
  EXPECT_NEAR(std::get<double>(exposure->value), 1.0 / 160, 1e-9);
  const ExifValue* iso = find(exif, "ISOSpeedRatings");
  ASSERT_TRUE(iso);
  EXPECT_EQ(std::get<int64_t>(iso->value), 100);
  const ExifValue* version = find(exif, "ExifVersion");
  ASSERT_TRUE(version);
  EXPECT_EQ(std::get<std::string>(version->value), "0221");
  EXPECT_FALSE(find(exif, "MakerNote"));
}

TEST(JpegProperties, DamagedExifIsSkippedNotFatal) {
  for (const char* path :
       {"jpeg/pillow/invalid-exif.jpg", "jpeg/pillow/exif-dpi-zerodivision.jpg",
        "jpeg/exif-samples/invalid/image00971.jpg", "jpeg/pillow/hopper_bad_exif.jpg"}) {
    auto image = decodeCorpus(path);
    EXPECT_TRUE(image) << path;
  }
}

TEST(JpegProperties, ExifDictionaryRoundTrips) {
  ExifDictionary exif = {
      {"DateTimeOriginal", ExifValue{std::string("2024:01:02 03:04:05")}},
      {"ExposureTime", ExifValue{0.004}},
      {"FNumber", ExifValue{2.8}},
      {"ExposureBiasValue", ExifValue{-0.5}},
      {"ISOSpeedRatings",
       ExifValue{std::vector<ExifValue>{ExifValue{int64_t(200)}, ExifValue{int64_t(400)}}}},
      {"PixelXDimension", ExifValue{int64_t(40)}},
      {"UserComment", ExifValue{std::string("caf\xC3\xA9 au lait")}},
      {"LensModel", ExifValue{std::string("EF 50mm")}},
      {"ExifVersion", ExifValue{std::string("0231")}},
      {"NotATag", ExifValue{int64_t(1)}},
  };
  imageio::ImageProperties props;
  props.exif = exif;
  imageio::PixelBuffer px = makeImage({"Gray8", ColorModel::Gray, false, 8}, 40, 30, 4);
  auto decoded = imageio::decodeImage(*imageio::encodeImage(format("JPEG"), px, props));
  ASSERT_TRUE(decoded && decoded->properties.exif);
  const ExifDictionary& back = *decoded->properties.exif;
  EXPECT_EQ(std::get<std::string>(find(back, "DateTimeOriginal")->value), "2024:01:02 03:04:05");
  EXPECT_NEAR(std::get<double>(find(back, "ExposureTime")->value), 0.004, 1e-12);
  EXPECT_NEAR(std::get<double>(find(back, "FNumber")->value), 2.8, 1e-12);
  EXPECT_NEAR(std::get<double>(find(back, "ExposureBiasValue")->value), -0.5, 1e-12);
  EXPECT_EQ(find(back, "ISOSpeedRatings")->value, exif[4].second.value);
  EXPECT_EQ(std::get<int64_t>(find(back, "PixelXDimension")->value), 40);
  EXPECT_EQ(std::get<std::string>(find(back, "UserComment")->value), "caf\xC3\xA9 au lait");
  EXPECT_EQ(std::get<std::string>(find(back, "LensModel")->value), "EF 50mm");
  EXPECT_EQ(std::get<std::string>(find(back, "ExifVersion")->value), "0231");
  EXPECT_FALSE(find(back, "NotATag"));
}

TEST(ExifParser, SurvivesDamage) {
  ExifDictionary exif = {{"DateTimeOriginal", ExifValue{std::string("2024:01:02 03:04:05")}},
                         {"FNumber", ExifValue{2.8}}};
  std::vector<uint8_t> segment = imageio::buildExifSegment(exif);
  ASSERT_GT(segment.size(), 6u);
  std::span<const uint8_t> tiff(segment.data() + 6, segment.size() - 6);
  ASSERT_TRUE(imageio::parseExif(tiff));
  // Every truncation and every single-byte change parses or refuses cleanly.
  for (size_t n = 0; n < tiff.size(); ++n) imageio::parseExif(tiff.first(n));
  std::vector<uint8_t> copy(tiff.begin(), tiff.end());
  for (size_t i = 0; i < copy.size(); ++i)
    for (uint8_t v : {uint8_t(0), uint8_t(0xFF), uint8_t(copy[i] ^ 0x80)}) {
      uint8_t old = copy[i];
      copy[i] = v;
      imageio::parseExif(copy);
      copy[i] = old;
    }
  // An IFD that points at itself ends.
  std::vector<uint8_t> loop = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x69, 0x87, 4,
                               0,   1,   0,  0, 0, 8, 0, 0, 0, 0, 0,    0,    0};
  auto info = imageio::parseExif(loop);
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->exif.empty());
}

TEST(TiffProperties, ExifOfATiffPage) {
  auto image = decodeCorpus("tiff/libtiffpic/dscf0013.tif");
  ASSERT_TRUE(image && image->properties.exif);
  EXPECT_TRUE(find(*image->properties.exif, "FNumber"));
  EXPECT_TRUE(find(*image->properties.exif, "DateTimeOriginal"));
}

TEST(TiffProperties, PagesAreCounted) {
  EXPECT_EQ(
      imageio::decodeAllImages(readFile(testdataDir() + "/tiff/pillow/multipage.tiff")).size(), 3u);
  EXPECT_EQ(imageio::decodeAllImages(readFile(testdataDir() + "/png/pngsuite/basn0g01.png")).size(),
            1u);
}

TEST(TiffProperties, ProfileAndResolutionRoundTrip) {
  imageio::PixelBuffer px = makeImage({"RGB16", ColorModel::RGB, false, 16}, 9, 9, 4);
  imageio::ImageProperties props;
  props.dpiX = 600;
  props.dpiY = 150;
  props.iccProfile = {1, 2, 3, 4, 5, 6, 7, 8};
  auto decoded = imageio::decodeImage(*imageio::encodeImage(format("TIFF"), px, props));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->properties.dpiX, 600);
  EXPECT_EQ(decoded->properties.dpiY, 150);
  EXPECT_EQ(decoded->properties.iccProfile, props.iccProfile);
}

TEST(DetectFileType, BySignature) {
  struct {
    std::vector<uint8_t> bytes;
    const char* format;  // null: none
  } cases[] = {
      {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, "PNG"},
      {{0xFF, 0xD8, 0xFF, 0xE0}, "JPEG"},
      {{'G', 'I', 'F', '8', '9', 'a'}, "GIF"},
      {{'G', 'I', 'F', '8', '7', 'a'}, "GIF"},
      {{'I', 'I', 42, 0, 8, 0, 0, 0}, "TIFF"},
      {{'M', 'M', 0, 42, 0, 0, 0, 8}, "TIFF"},
      {{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "BMP"},
      {{'B', 'M'}, nullptr},
      {{'%', 'P', 'D', 'F'}, nullptr},
      {{}, nullptr},
  };
  for (const auto& c : cases)
    EXPECT_EQ(imageio::formatOf(c.bytes), c.format ? &format(c.format) : nullptr);
}

}  // namespace
}  // namespace voq::testing

namespace voq::testing {
namespace {

// Limits on what data may ask for: a larger image is refused before anything is
// allocated, and frames and pages together stay within one buffer's budget.
TEST(DecodeLimits, CapPixelsAndTotals) {
  const imageio::DecodeLimits saved = imageio::decodeLimits();
  imageio::DecodeLimits small = saved;
  small.maxPixels = 100 * 100;
  imageio::setDecodeLimits(small);
  EXPECT_FALSE(
      imageio::decodeImage(readFile(testdataDir() + "/png/other/hopper.png")));  // 128 x 128
  EXPECT_TRUE(
      imageio::decodeImage(readFile(testdataDir() + "/png/pngsuite/basn2c08.png")));  // 32 x 32
  imageio::setDecodeLimits(saved);
  const auto gif = readFile(testdataDir() + "/gif/image-gif/moon_impact.gif");
  auto all = imageio::decodeAllImages(gif);
  ASSERT_EQ(all.size(), 14u);
  small = saved;
  small.maxBytes = all[0].pixels.layout.totalBytes() * 3;  // room for three frames
  imageio::setDecodeLimits(small);
  EXPECT_EQ(imageio::decodeAllImages(gif).size(), 3u);
  imageio::setDecodeLimits(saved);
  EXPECT_FALSE(imageio::fitsLimits(uint64_t(1) << 20, uint64_t(1) << 20, 32));
  EXPECT_FALSE(imageio::fitsLimits(0, 10, 8));
  size_t row = 0, total = 0;
  EXPECT_TRUE(imageio::fitsLimits(3, 5, 12, &row, &total));
  EXPECT_EQ(row, 5u);
  EXPECT_EQ(total, 25u);
}

}  // namespace
}  // namespace voq::testing
