// HEIF and AVIF files made here by libheif's and libavif's encoders: the primary image
// decodes to what libheif shows once our EXIF orientation is applied (so rotation,
// mirror and clean aperture mean what both libraries' writers mean), lossless files
// come back exactly, alpha and deep samples are kept, EXIF and ICC are read, the
// brands tell HEIC from AVIF, and damaged files give nothing.
#include <gtest/gtest.h>

#include <avif/avif.h>
#include <libheif/heif.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "exif_block.h"
#include "heif_writers.h"
#include "imageio/codec.h"
#include "imageio/formats.h"
#include "imageio/heif_container.h"
#include "imageio/pixel_convert.h"
#include "oracle.h"
#include "test_images.h"

namespace voq::testing {
namespace {

using imageio::ColorModel;

const LayoutCase kRGB8{"RGB8", ColorModel::RGB, false, 8};
const LayoutCase kRGBA8{"RGBA8", ColorModel::RGB, true, 8};

// Smooth content, which lossy coding keeps close; every pixel still differs from its
// neighbours, so that a wrong orientation cannot pass.
imageio::PixelBuffer gradient(const LayoutCase& c, uint32_t w, uint32_t h) {
  imageio::PixelBuffer px = makeImage(c, w, h, 1);
  std::vector<uint16_t> row(size_t(w) * 4);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      uint16_t* p = &row[size_t(x) * 4];
      p[0] = uint16_t(x * 65535 / (w - 1));
      p[1] = uint16_t(y * 65535 / (h - 1));
      p[2] = uint16_t(32767 + 30000 * std::sin(0.3 * x + 0.5 * y));
      p[3] = c.alpha ? uint16_t(65535 - (x + y) * 60000 / (w + h)) : 65535;
    }
    imageio::writeWideRow(px, y, row.data());
  }
  return px;
}

// Ours, shown as our orientation says, against libheif's showing.
Diff againstLibheif(const std::vector<uint8_t>& file, const imageio::DecodedImage& ours) {
  auto shown = libheifDisplayed(file);
  EXPECT_TRUE(shown);
  if (!shown) return {};
  return compare(oriented(toRgba(ours.pixels, 8, false), ours.properties.orientation), *shown);
}

TEST(HeifOrientation, EveryOrientationLibheifWritesIsReportedAndNotApplied) {
  const imageio::PixelBuffer source = gradient(kRGB8, 24, 16);
  for (bool avif : {false, true})
    for (int orientation = 1; orientation <= 8; ++orientation) {
      // For a quarter turn libheif 1.15 writes the turned extent into 'ispe', which
      // libavif (as browsers) takes for the stored size; libavif's own writer is
      // checked with quarter turns below.
      if (avif && orientation >= 5) continue;
      SCOPED_TRACE(std::string(avif ? "AVIF " : "HEIC ") + std::to_string(orientation));
      const std::vector<uint8_t> file = heifWrite(source, {avif, orientation});
      ASSERT_FALSE(file.empty());
      ASSERT_EQ(imageio::formatOf(file), imageio::formatNamed(avif ? "AVIF" : "HEIF"));
      auto ours = imageio::decodeImage(file);
      ASSERT_TRUE(ours);
      EXPECT_EQ(ours->properties.orientation, orientation);
      EXPECT_EQ(ours->pixels.layout.width, 24u);  // as stored
      EXPECT_EQ(ours->pixels.layout.height, 16u);
      EXPECT_LE(compare(toRgba(ours->pixels, 8, false), toRgba(source, 8, false)).meanDiff, 3.0);
      // libavif and libheif convert YCbCr to RGB with their own rounding.
      Diff d = againstLibheif(file, *ours);
      ASSERT_TRUE(d.sameSize);
      EXPECT_LE(d.maxDiff, avif ? 2u : 0u) << d.describe();
    }
}

// libavif's writer names rotation and mirror itself; libheif must show the same.
TEST(AvifTransforms, RotationMirrorAndApertureOfLibavifsWriter) {
  const imageio::PixelBuffer source = gradient(kRGB8, 20, 14);
  for (int rotation = 0; rotation < 4; ++rotation)
    for (int mirror = -1; mirror <= 1; ++mirror)
      for (bool crop : {false, true}) {
        SCOPED_TRACE("rotation " + std::to_string(rotation) + " mirror " + std::to_string(mirror) +
                     (crop ? " cropped" : ""));
        AvifWriteOptions options;
        options.rotation = rotation;
        options.mirror = mirror;
        if (crop) options.cropWidth = 12, options.cropHeight = 8;
        const std::vector<uint8_t> file = avifWrite(source, options);
        ASSERT_FALSE(file.empty());
        auto ours = imageio::decodeImage(file);
        ASSERT_TRUE(ours);
        EXPECT_EQ(ours->pixels.layout.width, crop ? 12u : 20u);
        EXPECT_EQ(ours->properties.orientation, imageio::orientationOfTransforms(rotation, mirror));
        Diff d = againstLibheif(file, *ours);
        ASSERT_TRUE(d.sameSize);
        EXPECT_LE(d.maxDiff, 2u) << d.describe();
      }
}

TEST(HeifLossless, ComesBackExactly) {
  for (const LayoutCase& layout : {kRGB8, kRGBA8}) {
    const imageio::PixelBuffer source = makeImage(layout, 19, 13, 5);
    struct {
      const char* writer;
      std::vector<uint8_t> file;
    } files[] = {{"libavif", avifWrite(source, {.lossless = true})},
                 {"libheif AV1", heifWrite(source, {.avif = true, .lossless = true})},
                 {"libheif HEVC", heifWrite(source, {.avif = false, .lossless = true})}};
    for (const auto& f : files) {
      SCOPED_TRACE(std::string(f.writer) + " " + layout.name);
      ASSERT_FALSE(f.file.empty());
      auto ours = imageio::decodeImage(f.file);
      ASSERT_TRUE(ours);
      EXPECT_EQ(ours->pixels.layout.hasAlpha, layout.alpha);
      Diff d = compare(toRgba(ours->pixels, 8, false), toRgba(source, 8, false));
      ASSERT_TRUE(d.sameSize);
      EXPECT_EQ(d.maxDiff, 0u) << d.describe();
    }
  }
}

TEST(AvifDepth, DeepImagesKeepSixteenBitsPerSample) {
  const imageio::PixelBuffer source = makeImage(kRGBA8, 9, 7, 6);
  for (int depth : {10, 12}) {
    SCOPED_TRACE(depth);
    auto ours = imageio::decodeImage(avifWrite(source, {.lossless = true, .depth = depth}));
    ASSERT_TRUE(ours);
    EXPECT_EQ(ours->pixels.layout.bitsPerSample, 16);
    // 8 bits widened to the depth and to 16 come back to 8 within rounding.
    EXPECT_LE(compare(toRgba(ours->pixels, 8, false), toRgba(source, 8, false)).maxDiff, 1u);
  }
}

TEST(HeifMetadata, ExifDictionaryAndIccProfileAreRead) {
  // Orientation 6 in the EXIF block, none in the boxes: HEIF's boxes are what counts.
  const std::vector<uint8_t> exif = exifBlock(6);
  std::vector<uint8_t> icc(200, 7);
  std::memcpy(&icc[16], "RGB ", 4);

  const imageio::PixelBuffer source = gradient(kRGB8, 16, 16);
  heif_context* ctx = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &encoder);
  heif_image* image = nullptr;
  heif_image_create(16, 16, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
  heif_image_add_plane(image, heif_channel_interleaved, 16, 16, 8);
  int stride = 0;
  uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  for (uint32_t y = 0; y < 16; ++y) std::memcpy(plane + y * stride, source.row(y), 48);
  heif_image_set_raw_color_profile(image, "prof", icc.data(), icc.size());
  heif_image_handle* handle = nullptr;
  heif_context_encode_image(ctx, image, encoder, nullptr, &handle);
  heif_context_add_exif_metadata(ctx, handle, exif.data(), int(exif.size()));
  std::vector<uint8_t> file;
  heif_writer writer{1, [](heif_context*, const void* d, size_t n, void* user) {
                       auto* out = static_cast<std::vector<uint8_t>*>(user);
                       out->insert(out->end(), static_cast<const uint8_t*>(d),
                                   static_cast<const uint8_t*>(d) + n);
                       return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                     }};
  heif_context_write(ctx, &writer, &file);
  heif_image_handle_release(handle);
  heif_image_release(image);
  heif_encoder_release(encoder);
  heif_context_free(ctx);

  auto ours = imageio::decodeImage(file);
  ASSERT_TRUE(ours);
  EXPECT_EQ(ours->properties.orientation, 1);
  EXPECT_EQ(ours->properties.iccProfile, icc);
  ASSERT_TRUE(ours->properties.exif);
  bool found = false;
  for (const auto& [key, value] : *ours->properties.exif)
    if (key == "DateTimeOriginal") {
      found = true;
      EXPECT_EQ(std::get<std::string>(value.value), kExifDate);
    }
  EXPECT_TRUE(found);
}

// A 'ftyp' box of the brands, followed by nothing.
std::vector<uint8_t> ftyp(const std::string& major, const std::vector<std::string>& compatible) {
  std::vector<uint8_t> box = {0, 0, 0, uint8_t(16 + 4 * compatible.size()), 'f', 't', 'y', 'p'};
  box.insert(box.end(), major.begin(), major.end());
  box.insert(box.end(), 4, 0);
  for (const std::string& brand : compatible) box.insert(box.end(), brand.begin(), brand.end());
  return box;
}

TEST(HeifBrands, TellHeicFromAvif) {
  using imageio::HeifKind;
  const struct {
    std::string major;
    std::vector<std::string> compatible;
    HeifKind kind;
  } cases[] = {
      {"heic", {"mif1", "heic"}, HeifKind::HEIC},
      {"heix", {}, HeifKind::HEIC},
      {"mif1", {"heic"}, HeifKind::HEIC},
      {"msf1", {"hevc"}, HeifKind::HEIC},
      {"avif", {"mif1", "miaf"}, HeifKind::AVIF},
      {"avis", {}, HeifKind::AVIF},
      {"mif1", {"avif"}, HeifKind::AVIF},
      {"isom", {"iso2", "mp41"}, HeifKind::None},
      {"qt  ", {}, HeifKind::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.major);
    EXPECT_EQ(imageio::heifKindOf(ftyp(c.major, c.compatible)), c.kind);
  }
  EXPECT_EQ(imageio::heifKindOf(std::vector<uint8_t>{0, 0, 0, 8, 'f', 't', 'y', 'p'}),
            HeifKind::None);
  // A brand but no image: nothing to decode.
  for (const char* major : {"heic", "avif"}) EXPECT_FALSE(imageio::decodeImage(ftyp(major, {})));
}

// Our reading of a clean aperture against libavif's own.
TEST(HeifCleanAperture, CutsWhatLibavifCuts) {
  const struct {
    uint32_t w, h;
    avifCropRect rect;
  } cases[] = {{20, 14, {4, 3, 12, 8}}, {21, 15, {0, 0, 21, 15}}, {64, 48, {10, 6, 30, 20}}};
  for (const auto& c : cases) {
    avifCleanApertureBox box;
    avifDiagnostics diag;
    ASSERT_TRUE(avifCleanApertureBoxConvertCropRect(&box, &c.rect, c.w, c.h,
                                                    AVIF_PIXEL_FORMAT_YUV444, &diag));
    // libavif stores the offsets as unsigned fields holding signed values.
    const imageio::CleanAperture clap{box.widthN,
                                      box.widthD,
                                      box.heightN,
                                      box.heightD,
                                      int32_t(box.horizOffN),
                                      box.horizOffD,
                                      int32_t(box.vertOffN),
                                      box.vertOffD};
    auto rect = imageio::cleanApertureRect(clap, c.w, c.h);
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->x, c.rect.x);
    EXPECT_EQ(rect->y, c.rect.y);
    EXPECT_EQ(rect->width, c.rect.width);
    EXPECT_EQ(rect->height, c.rect.height);
  }
  EXPECT_FALSE(imageio::cleanApertureRect({30, 1, 10, 1, 0, 1, 0, 1}, 20, 10));  // too wide
  EXPECT_FALSE(imageio::cleanApertureRect({10, 0, 10, 1, 0, 1, 0, 1}, 20, 10));  // no denominator
}

TEST(HeifBroken, CutOrDamagedFilesGiveNothing) {
  const imageio::PixelBuffer source = gradient(kRGBA8, 16, 12);
  for (bool avif : {false, true}) {
    const std::vector<uint8_t> file = heifWrite(source, {avif});
    ASSERT_TRUE(imageio::decodeImage(file));
    for (size_t cut : {size_t(30), file.size() / 3, file.size() * 2 / 3, file.size() - 1})
      EXPECT_FALSE(imageio::decodeImage(std::span(file.data(), cut))) << avif << " cut " << cut;
    // The coded picture overwritten (it is at the end, in 'mdat').
    std::vector<uint8_t> damaged = file;
    for (size_t i = damaged.size() * 3 / 4; i < damaged.size(); ++i) damaged[i] ^= 0x5A;
    imageio::decodeImage(damaged);  // a picture or nothing, never a crash
  }
}

// The image extent ('ispe') of a file patched to declare w x h.
std::vector<uint8_t> declaring(std::vector<uint8_t> file, uint32_t w, uint32_t h) {
  for (size_t i = 0; i + 16 <= file.size(); ++i)
    if (std::memcmp(&file[i], "ispe", 4) == 0) {
      for (int b = 0; b < 4; ++b) {
        file[i + 8 + b] = uint8_t(w >> (24 - 8 * b));
        file[i + 12 + b] = uint8_t(h >> (24 - 8 * b));
      }
    }
  return file;
}

// Headers declaring more than the limits allow are refused before the coded picture is
// decoded, by the libraries' own limits and ours.
TEST(HeifLimits, HugeExtentsAreRefused) {
  const imageio::PixelBuffer source = gradient(kRGB8, 16, 12);
  for (bool avif : {false, true}) {
    const std::vector<uint8_t> file = avif ? avifWrite(source, {}) : heifWrite(source, {false});
    ASSERT_TRUE(imageio::decodeImage(file));
    for (auto [w, h] : {std::pair{70000u, 8u}, std::pair{10001u, 10000u}}) {
      imageio::DecodeFailure why;
      EXPECT_FALSE(imageio::decodeImage(declaring(file, w, h), &why)) << avif << " " << w;
      EXPECT_EQ(why.kind, imageio::DecodeFailureKind::Limit) << avif << " " << why.message();
    }
  }
}

}  // namespace
}  // namespace voq::testing
