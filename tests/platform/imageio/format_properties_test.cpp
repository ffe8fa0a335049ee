// What each format reads into the properties and writes from them: resolution,
// orientation, gamma, interlacing, ICC profiles, progressive, EXIF, TIFF compression.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "imageio/codec.h"
#include "imageio/decode_limits.h"
#include "imageio/exif.h"
#include "imageio/tiff_codec.h"
#include "oracle.h"
#include "test_images.h"
#include "testdata.h"

namespace voq::testing {
namespace {

using imageio::ColorModel;
using imageio::ExifDictionary;
using imageio::ExifValue;

// The path is relative to testdataDir(). The result is empty when the file does not decode, so
// callers test it before use, and they run VOQ_SKIP_WITHOUT_CORPUS first because the files may not
// be installed.
std::optional<imageio::DecodedImage> decodeCorpus(const std::string& path) {
  return imageio::decodeImage(readFile(testdataDir() + "/" + path));
}

// Linear search that returns the first entry with this key, or null when there is none. The
// pointer refers into d, so it is usable only while the dictionary lives and is not changed.
const ExifValue* find(const ExifDictionary& d, const std::string& key) {
  for (const auto& [k, v] : d)
    if (k == key) return &v;
  return nullptr;
}

struct ReadCase {
  const char* path;
  double dpiX, dpiY;
  int orientation;
  // Empty means that the decoder must report no gamma, not that the gamma is left unchecked.
  std::optional<double> gamma;
  std::optional<uint32_t> compression;
};

// One body serves PNG, JPEG, BMP and TIFF, because the decoders of all four fill the same
// properties structure.
class ReadPropertiesTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadPropertiesTest, ReadsWhatTheFileSays) {
  VOQ_SKIP_WITHOUT_CORPUS();
  const ReadCase& c = GetParam();
  auto image = decodeCorpus(c.path);
  ASSERT_TRUE(image) << c.path;
  const auto& p = image->properties;
  EXPECT_NEAR(p.dpiX, c.dpiX, 0.01) << c.path;
  EXPECT_NEAR(p.dpiY, c.dpiY, 0.01) << c.path;
  EXPECT_EQ(p.orientation, c.orientation) << c.path;
  // The ASSERT comes before the dereference: a missing gamma ends this case with a message instead
  // of reading an empty optional.
  if (c.gamma) {
    ASSERT_TRUE(p.gamma) << c.path;
    EXPECT_NEAR(*p.gamma, *c.gamma, 1e-4) << c.path;
  } else {
    EXPECT_FALSE(p.gamma) << c.path;
  }
  // Compared as optionals, so for the PNG, JPEG and BMP cases the field has to be empty.
  EXPECT_EQ(p.tiffCompression, c.compression) << c.path;
}

// Expected resolutions are in dots per inch whatever unit the file uses: 1000 per metre times
// 0.0254 is 25.4, and 200 per centimetre times 2.54 is 508. Files that give no usable resolution
// are expected at a default, which is 72 for the PNG whose pHYs has no unit. The path of a case
// also becomes its test name.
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
  // PNG stores gamma as an integer in units of 1/100000, so this value is held exactly as 45455.
  props.gamma = 0.45455;
  props.interlaced = true;
  // PNG stores whole pixels per metre. 144 dpi is 5669.3 per metre, stored as 5669 and read back
  // as about 143.993, which is why the checks below allow 0.05. Rounding by half a pixel per metre
  // costs at most 0.0127 dpi.
  props.dpiX = 144;
  props.dpiY = 300;
  props.iccProfile = makeIccProfile("RGB ");
  auto encoded = imageio::encodeImage(format("PNG"), px, props);
  ASSERT_TRUE(encoded);
  auto decoded = imageio::decodeImage(*encoded);
  ASSERT_TRUE(decoded);
  EXPECT_NEAR(*decoded->properties.gamma, 0.45455, 1e-5);
  EXPECT_EQ(decoded->properties.interlaced, true);
  EXPECT_NEAR(decoded->properties.dpiX, 144, 0.05);
  EXPECT_NEAR(decoded->properties.dpiY, 300, 0.05);
  EXPECT_EQ(decoded->properties.iccProfile, props.iccProfile);
  // Interlacing changes the order in which pixels are stored, so an exact match also shows that
  // the passes were put back in place.
  EXPECT_EQ(compare(toRgba(decoded->pixels, 8, false), toRgba(px, 8, false)).maxDiff, 0u);

  // Default properties must not turn into stored ones. The resolution is compared exactly on
  // purpose: 72 dpi rounded to 2835 pixels per metre would read back as 72.009.
  auto plain = imageio::decodeImage(*imageio::encodeImage(format("PNG"), px, {}));
  EXPECT_FALSE(plain->properties.interlaced);
  EXPECT_FALSE(plain->properties.gamma);
  EXPECT_EQ(plain->properties.dpiX, 72);
}

// A profile libpng will not write into the PNG (another colour space, a damaged
// header) is left out; the image, and its other properties, are written.
TEST(PngProperties, AProfileThatDoesNotFitIsLeftOut) {
  const LayoutCase rgb{"RGB8", ColorModel::RGB, false, 8},
      gray{"Gray16", ColorModel::Gray, false, 16}, cmyk{"CMYK8", ColorModel::CMYK, false, 8};
  std::vector<uint8_t> damaged = makeIccProfile("RGB ");
  damaged[36] = 'x';  // no "acsp" signature
  // Each case pairs a pixel layout with a profile. A profile is kept when its colour space matches
  // what the PNG holds, which for CMYK pixels is RGB, so even a CMYK profile that matches its
  // source is dropped. The truncated one has 100 bytes, less than the 128-byte ICC header.
  const struct {
    const char* name;
    LayoutCase layout;
    std::vector<uint8_t> profile;
    bool kept;
  } cases[] = {
      {"RGB on RGB", rgb, makeIccProfile("RGB "), true},
      {"grey on grey", gray, makeIccProfile("GRAY"), true},
      {"RGB on grey", gray, makeIccProfile("RGB "), false},
      {"grey on RGB", rgb, makeIccProfile("GRAY"), false},
      {"CMYK on RGB", rgb, makeIccProfile("CMYK"), false},
      {"CMYK pixels written as RGB", cmyk, makeIccProfile("CMYK"), false},
      {"damaged", rgb, damaged, false},
      {"truncated", rgb, std::vector<uint8_t>(damaged.begin(), damaged.begin() + 100), false},
  };
  for (const auto& c : cases) {
    imageio::PixelBuffer px = makeImage(c.layout, 9, 7, 2);
    imageio::ImageProperties props;
    props.iccProfile = c.profile;
    // Gamma and resolution are set in each case so that dropping the profile can be seen to leave
    // its neighbours in place.
    props.gamma = 0.5;
    props.dpiX = props.dpiY = 150;
    auto encoded = imageio::encodeImage(format("PNG"), px, props);
    ASSERT_TRUE(encoded) << c.name;
    auto decoded = imageio::decodeImage(*encoded);
    ASSERT_TRUE(decoded) << c.name;
    // A dropped profile reads back as an empty vector; no substitute profile may appear.
    EXPECT_EQ(decoded->properties.iccProfile, c.kept ? c.profile : std::vector<uint8_t>{})
        << c.name;
    ASSERT_TRUE(decoded->properties.gamma) << c.name;
    EXPECT_NEAR(*decoded->properties.gamma, 0.5, 1e-5) << c.name;
    EXPECT_NEAR(decoded->properties.dpiX, 150, 0.05) << c.name;
    // CMYK becomes RGB on the way in, to within a level.
    EXPECT_LE(compare(toRgba(decoded->pixels, 8, false), toRgba(px, 8, false)).maxDiff,
              c.layout.model == ColorModel::CMYK ? 1u : 0u)
        << c.name;
  }
}

// The early 3144-byte "sRGB IEC61966-2.1" profile of many cameras, which libpng knows
// as incorrect: it complains, and writes it.
TEST(PngProperties, TheProfileLibpngCallsIncorrectIsWritten) {
  VOQ_SKIP_WITHOUT_CORPUS();
  auto camera = decodeCorpus("jpeg/exif-samples/Canon_40D.jpg");
  ASSERT_TRUE(camera);
  // Pins the input. Without this, a decoder that lost the profile would make the final comparison
  // succeed with two empty vectors.
  ASSERT_EQ(camera->properties.iccProfile.size(), 3144u);
  auto encoded = imageio::encodeImage(format("PNG"), camera->pixels, camera->properties);
  ASSERT_TRUE(encoded);
  auto decoded = imageio::decodeImage(*encoded);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->properties.iccProfile, camera->properties.iccProfile);
}

// Whatever the properties ask for, an encoder that can hold the pixels writes them,
// leaving out what it cannot write.
TEST(Encoders, APropertyThatCannotBeWrittenNeverLosesTheImage) {
  const LayoutCase layouts[] = {{"RGB8", ColorModel::RGB, false, 8},
                                {"GrayA8", ColorModel::Gray, true, 8},
                                {"CMYK8", ColorModel::CMYK, false, 8}};
  // Six separate sets of properties, each tried with every encoder and layout below. The index in
  // a failure message tells which set was in use.
  std::vector<imageio::ImageProperties> odd(6);
  odd[0].iccProfile = makeIccProfile("CMYK");
  // Three bytes cannot hold even the 128-byte ICC header.
  odd[1].iccProfile = {1, 2, 3};
  // Too small for PNG's units of 1/100000: it scales to 0.0001 and rounds to zero. The next value
  // scales to 1e14, beyond a 32-bit field.
  odd[2].gamma = 1e-9;
  odd[3].gamma = 1e9;
  // Far outside the range of a 16-bit density at both ends, and with an extreme ratio between the
  // axes.
  odd[4].dpiX = 1e12, odd[4].dpiY = 1e-12;
  // A JPEG segment has a 16-bit length, so 70000 characters of EXIF text do not fit into one.
  odd[5].exif = ExifDictionary{{"UserComment", ExifValue{std::string(70000, 'x')}}};
  odd[5].tiffCompression = 6;
  odd[5].compressionFactor = -3;
  // Four bytes are not a whole number of RGB triples.
  odd[5].rgbColorTable = {1, 2, 3, 4};
  for (const imageio::Format& f : imageio::formats()) {
    // Some formats may be read-only; those have no encode function and are passed over.
    if (!f.encode) continue;
    for (const LayoutCase& l : layouts) {
      imageio::PixelBuffer px = makeImage(l, 11, 5, 3);
      for (size_t i = 0; i < odd.size(); ++i) {
        auto encoded = imageio::encodeImage(f, px, odd[i]);
        ASSERT_TRUE(encoded) << f.name << " " << l.name << " properties " << i;
        auto decoded = imageio::decodeImage(*encoded);
        ASSERT_TRUE(decoded) << f.name << " " << l.name << " properties " << i;
        // Checked by width rather than by pixel values, since the formats differ in what they
        // keep: JPEG is lossy and GIF is limited to a palette.
        EXPECT_EQ(decoded->pixels.layout.width, 11u) << f.name << " " << l.name << " " << i;
      }
    }
  }
}

TEST(JpegProperties, ProgressiveAndResolutionRoundTrip) {
  imageio::PixelBuffer px = makeImage({"RGB8", ColorModel::RGB, false, 8}, 40, 30, 4);
  // Both values are tried, so a decoder that always reported the same answer would fail one of
  // them.
  for (bool progressive : {false, true}) {
    imageio::ImageProperties props;
    props.progressive = progressive;
    props.dpiX = props.dpiY = 300;
    auto decoded = imageio::decodeImage(*imageio::encodeImage(format("JPEG"), px, props));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->properties.progressive, progressive);
    // Exact, because JFIF stores 300 dots per inch as a whole number.
    EXPECT_EQ(decoded->properties.dpiX, 300);
  }
}

TEST(JpegProperties, CameraExifIsReadByTagName) {
  VOQ_SKIP_WITHOUT_CORPUS();
  auto image = decodeCorpus("jpeg/exif-samples/Canon_40D.jpg");
  ASSERT_TRUE(image && image->properties.exif);
  const ExifDictionary& exif = *image->properties.exif;
  const ExifValue* date = find(exif, "DateTimeOriginal");
  ASSERT_TRUE(date);
  // std::get throws when the value holds another type, so these lines also fix the mapping: text
  // and version bytes give a string, a fraction gives a double, and a count gives an int64_t.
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
  // The maker's private data is not passed on in the dictionary.
  EXPECT_FALSE(find(exif, "MakerNote"));
}

TEST(JpegProperties, DamagedExifIsSkippedNotFatal) {
  VOQ_SKIP_WITHOUT_CORPUS();
  for (const char* path :
       {"jpeg/pillow/invalid-exif.jpg", "jpeg/pillow/exif-dpi-zerodivision.jpg",
        "jpeg/exif-samples/invalid/image00971.jpg", "jpeg/pillow/hopper_bad_exif.jpg"}) {
    auto image = decodeCorpus(path);
    // Only the image is required here. Whether any EXIF entries survive is left open, since the
    // four files are damaged in different ways.
    EXPECT_TRUE(image) << path;
  }
}

TEST(JpegProperties, ExifDictionaryRoundTrips) {
  // Covers the kinds of value a tag can hold: text, unsigned and signed fractions, a single
  // integer and a list. The list must stay at index 4, because the check below refers to it as
  // exif[4].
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
  // EXIF stores a fraction of two 32-bit integers, so the tight tolerance needs the writer to find
  // a close one, such as 1/250 for 0.004 or 14/5 for 2.8.
  EXPECT_NEAR(std::get<double>(find(back, "ExposureTime")->value), 0.004, 1e-12);
  EXPECT_NEAR(std::get<double>(find(back, "FNumber")->value), 2.8, 1e-12);
  EXPECT_NEAR(std::get<double>(find(back, "ExposureBiasValue")->value), -0.5, 1e-12);
  // Compares the whole list, so the order, the length and the element types must all survive.
  EXPECT_EQ(find(back, "ISOSpeedRatings")->value, exif[4].second.value);
  EXPECT_EQ(std::get<int64_t>(find(back, "PixelXDimension")->value), 40);
  EXPECT_EQ(std::get<std::string>(find(back, "UserComment")->value), "caf\xC3\xA9 au lait");
  EXPECT_EQ(std::get<std::string>(find(back, "LensModel")->value), "EF 50mm");
  EXPECT_EQ(std::get<std::string>(find(back, "ExifVersion")->value), "0231");
  // A name without a tag number has nowhere to go in the file. It is dropped, and the other
  // entries are still written.
  EXPECT_FALSE(find(back, "NotATag"));
}

// Cameras and editors write EXIF text in UTF-8 or Latin-1 without saying which: each
// value comes back as UTF-8, text that already was UTF-8 unchanged.
TEST(JpegProperties, ExifTextOfEitherEncodingIsReadAsUtf8) {
  // The choice of encoding is made for a whole value. In LensMake, C3 followed by a parenthesis is
  // not valid UTF-8, nor is the surrogate ED A0 80, so each byte is read as Latin-1: C3 becomes C3
  // 83, the parenthesis stays, ED becomes C3 AD, A0 becomes C2 A0 and 80 becomes C2 80. The
  // UserComment text gives its length, 12, because a plain literal would end at the first null of
  // its 8-byte code.
  const struct {
    const char* tag;
    std::string stored, read;
  } cases[] = {
      {"LensModel", "Objektiv f\xFCr Nahaufnahmen", "Objektiv f\xC3\xBCr Nahaufnahmen"},
      {"CameraOwnerName", "Jos\xE9 Mu\xF1oz", "Jos\xC3\xA9 Mu\xC3\xB1oz"},
      {"DateTimeOriginal", "2024:01:02 03:04:05\xA0", "2024:01:02 03:04:05\xC2\xA0"},
      {"BodySerialNumber", "caf\xC3\xA9", "caf\xC3\xA9"},                      // UTF-8 already
      {"LensMake", "\xC3(\xED\xA0\x80", "\xC3\x83(\xC3\xAD\xC2\xA0\xC2\x80"},  // not UTF-8
      {"UserComment", std::string("ASCII\0\0\0Gr\xFC\xDF", 12), "Gr\xC3\xBC\xC3\x9F"},
  };
  ExifDictionary exif;
  for (const auto& c : cases) {
    // The writer stores text as it is given; UserComment's code goes in as raw bytes.
    const bool raw = std::string(c.tag) == "UserComment";
    exif.emplace_back(raw ? "ComponentsConfiguration" : c.tag, ExifValue{c.stored});
  }
  imageio::ImageProperties props;
  props.exif = exif;
  imageio::PixelBuffer px = makeImage({"Gray8", ColorModel::Gray, false, 8}, 8, 8, 4);
  auto encoded = imageio::encodeImage(format("JPEG"), px, props);
  ASSERT_TRUE(encoded);
  // ComponentsConfiguration stood in for UserComment: its tag becomes 0x9286.
  std::vector<uint8_t> bytes(encoded->begin(), encoded->end());
  // The start of a little-endian IFD entry: tag 0x9101, then type 7, undefined bytes. The search
  // takes the first match in the whole file.
  const uint8_t components[] = {0x01, 0x91, 7, 0};
  auto at = std::search(bytes.begin(), bytes.end(), std::begin(components), std::end(components));
  ASSERT_NE(at, bytes.end());
  // Only the two tag bytes change, so lengths and offsets stay right. No other tag used here lies
  // between 0x9101 and 0x9286, so entries in ascending order remain so.
  at[0] = 0x86, at[1] = 0x92;
  auto decoded = imageio::decodeImage(bytes);
  ASSERT_TRUE(decoded && decoded->properties.exif);
  for (const auto& c : cases) {
    const ExifValue* v = find(*decoded->properties.exif, c.tag);
    ASSERT_TRUE(v) << c.tag;
    EXPECT_EQ(std::get<std::string>(v->value), c.read) << c.tag;
  }
}

// JFIF holds whole dots per inch or per centimetre; a resolution neither holds goes
// into the EXIF block as well, so that the size in points comes back as it was.
TEST(JpegProperties, ResolutionKeepsTheSizeInPoints) {
  // Whole dots per inch are preferred: 508 by 127 is also 200 by 50 per centimetre, yet is stored
  // per inch. 2.54 by 5.08 is whole only per centimetre, as 1 by 2. When neither unit fits, the
  // value is rounded to the nearest inch density: 72.5 becomes 73 and 96.25 becomes 96.
  const struct {
    double dpiX, dpiY;
    uint8_t unit;  // what JFIF says: 1 per inch, 2 per centimetre
    uint16_t x, y;
  } cases[] = {
      {2.54, 5.08, 2, 1, 2},        {25.4, 50.8, 2, 10, 20},  {508, 127, 1, 508, 127},
      {300, 72, 1, 300, 72},        {72.5, 96.25, 1, 73, 96}, {0.75, 20000.5, 1, 1, 20001},
      {500480.9, 13.6652, 0, 1, 1},  // beyond JFIF's 16 bits: an aspect ratio only
  };
  const uint32_t w = 37, h = 23;
  imageio::PixelBuffer px = makeImage({"RGB8", ColorModel::RGB, false, 8}, w, h, 4);
  for (const auto& c : cases) {
    for (bool withExif : {false, true}) {
      imageio::ImageProperties props;
      props.dpiX = c.dpiX;
      props.dpiY = c.dpiY;
      // The writer may have to add the resolution to an EXIF block that the caller also fills.
      // Both variants run so that neither set of entries pushes out the other.
      if (withExif) props.exif = ExifDictionary{{"FNumber", ExifValue{2.8}}};
      auto encoded = imageio::encodeImage(format("JPEG"), px, props);
      ASSERT_TRUE(encoded);
      // FF D8, FF E0 and its length, "JFIF\0", the version, then the unit and densities.
      const uint8_t* jfif = encoded->data() + 6;
      ASSERT_EQ(std::string(reinterpret_cast<const char*>(jfif), 5), std::string("JFIF\0", 5));
      EXPECT_EQ(jfif[7], c.unit) << c.dpiX;
      // JPEG numbers are big-endian, high byte first.
      EXPECT_EQ(jfif[8] << 8 | jfif[9], c.x) << c.dpiX;
      EXPECT_EQ(jfif[10] << 8 | jfif[11], c.y) << c.dpiX;
      auto decoded = imageio::decodeImage(*encoded);
      ASSERT_TRUE(decoded);
      // The size is compared as float, which absorbs the tiny error of a stored fraction but not
      // JFIF's rounding: 37 pixels at 72.5 dpi are 36.745 points, while at the rounded 73 they
      // would be 36.493.
      EXPECT_EQ(float(w * 72.0 / decoded->properties.dpiX), float(w * 72.0 / c.dpiX)) << c.dpiX;
      EXPECT_EQ(float(h * 72.0 / decoded->properties.dpiY), float(h * 72.0 / c.dpiY)) << c.dpiY;
      if (withExif) {
        EXPECT_TRUE(find(*decoded->properties.exif, "FNumber")) << c.dpiX;
      }
    }
  }
}

TEST(ExifParser, SurvivesDamage) {
  ExifDictionary exif = {{"DateTimeOriginal", ExifValue{std::string("2024:01:02 03:04:05")}},
                         {"FNumber", ExifValue{2.8}}};
  std::vector<uint8_t> segment = imageio::buildExifSegment(exif);
  ASSERT_GT(segment.size(), 6u);
  // Skips the six-byte "Exif" header of the JPEG segment, as parseExif expects the TIFF structure
  // itself. The span refers into segment, which must stay alive and unchanged.
  std::span<const uint8_t> tiff(segment.data() + 6, segment.size() - 6);
  ASSERT_TRUE(imageio::parseExif(tiff));
  // Every truncation and every single-byte change parses or refuses cleanly.
  for (size_t n = 0; n < tiff.size(); ++n) imageio::parseExif(tiff.first(n));
  std::vector<uint8_t> copy(tiff.begin(), tiff.end());
  for (size_t i = 0; i < copy.size(); ++i)
    for (uint8_t v : {uint8_t(0), uint8_t(0xFF), uint8_t(copy[i] ^ 0x80)}) {
      // The old byte is put back after each try, so the damage never adds up and a failure belongs
      // to one position and one value.
      uint8_t old = copy[i];
      copy[i] = v;
      imageio::parseExif(copy);
      copy[i] = old;
    }
  // An IFD that points at itself ends.
  std::vector<uint8_t> loop = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x69, 0x87, 4,
                               0,   1,   0,  0, 0, 8, 0, 0, 0, 0, 0,    0,    0};
  // IFD0 lies at offset 8 and its one entry is an EXIF pointer, tag 0x8769, whose target is again
  // 8. The parser must return, and with an empty dictionary: following the pointer yields no
  // entries of its own.
  auto info = imageio::parseExif(loop);
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->exif.empty());
}

TEST(TiffProperties, ExifOfATiffPage) {
  VOQ_SKIP_WITHOUT_CORPUS();
  auto image = decodeCorpus("tiff/libtiffpic/dscf0013.tif");
  ASSERT_TRUE(image && image->properties.exif);
  EXPECT_TRUE(find(*image->properties.exif, "FNumber"));
  EXPECT_TRUE(find(*image->properties.exif, "DateTimeOriginal"));
}

TEST(TiffProperties, PagesAreCounted) {
  const LayoutCase gray{"Gray8", ColorModel::Gray, false, 8};
  imageio::PixelBuffer a = makeImage(gray, 4, 3, 1), b = makeImage(gray, 5, 2, 2),
                       c = makeImage(gray, 1, 1, 3);
  // A page holds a pointer to its pixel buffer, so the buffers have to outlive the call to
  // encodeTIFF.
  std::vector<imageio::TiffPage> pages = {{&a, {}}, {&b, {}}, {&c, {}}};
  EXPECT_EQ(imageio::decodeAllImages(*imageio::encodeTIFF(pages)).size(), 3u);
  // A format with a single image still gives a list, of length one.
  EXPECT_EQ(imageio::decodeAllImages(*imageio::encodeImage(format("PNG"), a, {})).size(), 1u);
}

TEST(TiffProperties, ProfileAndResolutionRoundTrip) {
  imageio::PixelBuffer px = makeImage({"RGB16", ColorModel::RGB, false, 16}, 9, 9, 4);
  imageio::ImageProperties props;
  props.dpiX = 600;
  props.dpiY = 150;
  // Not a valid ICC profile, yet TIFF carries it back byte for byte, unlike PNG, where a damaged
  // profile is left out.
  props.iccProfile = {1, 2, 3, 4, 5, 6, 7, 8};
  auto decoded = imageio::decodeImage(*imageio::encodeImage(format("TIFF"), px, props));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->properties.dpiX, 600);
  EXPECT_EQ(decoded->properties.dpiY, 150);
  EXPECT_EQ(decoded->properties.iccProfile, props.iccProfile);
}

TEST(DetectFileType, BySignature) {
  // Both GIF versions and both TIFF byte orders are covered. The letters BM alone are not enough
  // for a BMP, as two bytes could begin almost anything; with more of the header behind them they
  // are accepted. Empty input gives null.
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
  // Addresses are compared, so formatOf and format must both hand out the same entry for a format,
  // not copies.
  for (const auto& c : cases)
    EXPECT_EQ(imageio::formatOf(c.bytes), c.format ? &format(c.format) : nullptr);
}

}  // namespace
}  // namespace voq::testing

namespace voq::testing {
namespace {

// Limits on what data may ask for: a larger image is refused before anything is
// allocated, and so is a file whose pages together need more than one image's bytes.
TEST(DecodeLimits, CapPixelsAndTotals) {
  const LayoutCase rgb{"RGB8", ColorModel::RGB, false, 8};
  const imageio::PixelBuffer large = makeImage(rgb, 128, 128, 1),
                             small32 = makeImage(rgb, 32, 32, 2);
  // The limits are shared by all decoding in the process, so they are saved here and restored
  // after each part. No ASSERT stands between lowering and restoring them: it would leave the
  // function and carry the small limits into later tests.
  const imageio::DecodeLimits saved = imageio::decodeLimits();
  imageio::DecodeLimits small = saved;
  // 10000 pixels: 128 by 128 is 16384 and is refused, 32 by 32 is 1024 and passes.
  small.maxPixels = 100 * 100;
  imageio::setDecodeLimits(small);
  EXPECT_FALSE(imageio::decodeImage(*imageio::encodeImage(format("PNG"), large, {})));
  EXPECT_TRUE(imageio::decodeImage(*imageio::encodeImage(format("PNG"), small32, {})));
  imageio::setDecodeLimits(saved);
  std::vector<imageio::TiffPage> pages(14, {&small32, {}});
  const auto tiff = imageio::encodeTIFF(pages);
  ASSERT_TRUE(tiff);
  auto all = imageio::decodeAllImages(*tiff);
  ASSERT_EQ(all.size(), 14u);
  small = saved;
  // Taken from the decoded layout rather than computed from width and height, so that any padding
  // of the rows is counted as the decoder counts it.
  small.maxBytes = all[0].pixels.layout.totalBytes() * 3;  // room for three pages of 14
  imageio::setDecodeLimits(small);
  imageio::DecodeFailure why;
  // Going over the total gives an empty list, not the three pages that would have fitted, and the
  // reason is reported as a limit rather than as damage.
  EXPECT_TRUE(imageio::decodeAllImages(*tiff, &why).empty());
  EXPECT_EQ(why.kind, imageio::DecodeFailureKind::Limit) << why.message();
  EXPECT_TRUE(imageio::decodeImage(*tiff)) << "the first page alone fits";
  // Exactly the bytes of 14 pages: the limit is inclusive.
  small.maxBytes = all[0].pixels.layout.totalBytes() * 14;
  imageio::setDecodeLimits(small);
  EXPECT_EQ(imageio::decodeAllImages(*tiff).size(), 14u);
  imageio::setDecodeLimits(saved);
  // 2^40 pixels of 4 bytes each come to 2^42 bytes, which has to be refused under the ordinary
  // limits too. The next line shows that a side of zero is refused as well.
  EXPECT_FALSE(imageio::fitsLimits(uint64_t(1) << 20, uint64_t(1) << 20, 32));
  EXPECT_FALSE(imageio::fitsLimits(0, 10, 8));
  size_t row = 0, total = 0;
  // The third argument is bits per pixel. Three pixels of 12 bits are 36 bits, rounded up to a row
  // of 5 bytes, and five such rows make 25.
  EXPECT_TRUE(imageio::fitsLimits(3, 5, 12, &row, &total));
  EXPECT_EQ(row, 5u);
  EXPECT_EQ(total, 25u);
}

}  // namespace
}  // namespace voq::testing
