// A JPEG NSImage waits to decode: drawn much smaller at high quality it decodes at a
// reduced DCT size, within the resampler's quality of the full decode scaled; every
// other use sees exactly what an image decoded at once shows.
#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

#include "imageio/codec.h"
#include "imageio/jpeg_codec.h"
#include "nsimage_test_support.h"
#include "test_images.h"

using namespace nsimagetest;
using voq::imageio::ColorModel;
using voq::imageio::PixelBuffer;

namespace {

class DeferredJpegTest : public BooksTest {};

// A photograph-like picture: smooth shading, fine texture and hard edges.
PixelBuffer photograph(int w, int h, ColorModel model = ColorModel::RGB) {
  PixelBuffer px;
  px.layout = *voq::imageio::meshedLayout(uint32_t(w), uint32_t(h), model, false, 8);
  EXPECT_TRUE(px.allocate(false));
  const int channels = model == ColorModel::Gray ? 1 : 3;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c) {
        const bool edge = ((x / 37) + (y / 23)) % 2 == 0;
        const double v = 128 + 60 * std::sin(x * 0.013 * (c + 1) + y * 0.004) +
                         20 * std::sin((x + 2 * y) * 0.31 + c) + (edge ? 15 : -15);
        px.row(uint32_t(y))[x * channels + c] = uint8_t(std::clamp(v, 0.0, 255.0));
      }
  return px;
}

NSData* jpegOf(const PixelBuffer& px, bool progressive = false) {
  voq::imageio::ImageProperties p;
  p.compressionFactor = 0.9;
  p.progressive = progressive;
  auto encoded = voq::imageio::encodeImage(voq::testing::format("JPEG"), px, p);
  EXPECT_TRUE(encoded);
  if (!encoded) return NSData::data();
  return NSData::dataWithBytes_length(encoded->data(), encoded->size());
}

// An image of the data decoded at once: its one bitmap representation made directly.
Ref<NSImage> decodedAtOnce(NSData* data) {
  auto rep = adopt(NSBitmapImageRep::alloc()->initWithData(data));
  if (!rep) return {};
  auto image = adopt(NSImage::alloc()->init());
  image->addRepresentation(rep.get());
  return image;
}

// The premultiplied RGBA bytes of drawing fromRect of image into a w x h canvas.
std::vector<uint8_t> drawn(NSImage* image, int w, int h, NSRect fromRect = NSZeroRect,
                           NSImageInterpolation quality = NSImageInterpolationHigh) {
  objc::AutoreleasePool pool;
  Canvas canvas{size_t(w), size_t(h)};
  canvas.context()->setImageInterpolation(quality);
  image->drawInRect_fromRect_operation_fraction(NSMakeRect(0, 0, w, h), fromRect,
                                                NSCompositingOperationCopy, 1);
  std::vector<uint8_t> out;
  for (int row = 0; row < h; ++row)
    for (int x = 0; x < w; ++x) {
      const RGBA c = canvas.at(x, row);
      out.insert(out.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), uint8_t(c.a)});
    }
  return out;
}

// Peak signal to noise ratio over the colour of RGBA bytes (alpha left out).
double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (i % 4 == 3) continue;
    const double d = double(a[i]) - double(b[i]);
    sum += d * d;
    ++n;
  }
  if (sum == 0) return INFINITY;
  return 10 * std::log10(255.0 * 255.0 / (sum / double(n)));
}

TEST_F(DeferredJpegTest, DrawnMuchSmallerItStaysWithinTheResamplersQuality) {
  // Drawn from a reduced decode when the drawing keeps at least two source pixels of the
  // reduced picture per device pixel: 1/2, 1/4 and 1/8 of 960 x 720, odd sizes and
  // shapes, part of the picture, one pixel, and a grey file.
  struct Case {
    const char* name;
    int w, h;
    NSRect from;
    ColorModel model = ColorModel::RGB;
    NSSize points = NSZeroSize;  // set with setSize when not zero
  } cases[] = {
      {"1/8: 60 x 45", 60, 45, NSZeroRect},
      {"1/4: 96 x 72", 96, 72, NSZeroRect},
      {"1/2: 240 x 180", 240, 180, NSZeroRect},
      {"odd, other shape: 97 x 31", 97, 31, NSZeroRect},
      {"extreme ratio: 8 x 3", 8, 3, NSZeroRect},
      {"one pixel", 1, 1, NSZeroRect},
      {"part: 101 x 77 from an odd corner", 101, 77, NSMakeRect(17.5f, 33, 611, 455)},
      {"grey: 90 x 67", 90, 67, NSZeroRect, ColorModel::Gray},
      {"sized to 96 x 72 points, drawn at that size", 96, 72, NSZeroRect, ColorModel::RGB,
       NSMakeSize(96, 72)},
  };
  for (const Case& c : cases) {
    objc::AutoreleasePool pool;
    NSData* data = jpegOf(photograph(960, 720, c.model));
    auto deferred = adopt(NSImage::alloc()->initWithData(data));
    Ref<NSImage> full = decodedAtOnce(data);
    ASSERT_TRUE(deferred && full) << c.name;
    if (c.points.width > 0) {
      deferred->setSize(c.points);
      full->setSize(c.points);
    }
    const std::vector<uint8_t> reduced = drawn(deferred.get(), c.w, c.h, c.from);
    const std::vector<uint8_t> exact = drawn(full.get(), c.w, c.h, c.from);
    // Measured 43.5 dB (1/2, where the reduced picture is only twice the drawing) to
    // 56 dB; the resampler itself is about 55 dB from an exact Lanczos-3.
    EXPECT_GT(psnr(reduced, exact), 42.0) << c.name;
    // (One pixel averages alike from either.)
    if (c.w > 1) {
      EXPECT_NE(reduced, exact) << c.name << ": drawn from the full decode";
    }
    // The drawing leaves the image as it was: its representation is the full decode.
    NSBitmapImageRep* rep =
        static_cast<NSBitmapImageRep*>(deferred->representations()->objectAtIndex(0));
    EXPECT_EQ(rep->pixelsWide(), 960) << c.name;
  }
}

TEST_F(DeferredJpegTest, DrawingsThatNeedTheWholePictureDecodeItWhole) {
  // Less than twice the pixels drawn, a low or medium quality, or the image's own focus:
  // the same pixels as the image decoded at once.
  NSData* data = jpegOf(photograph(320, 240));
  Ref<NSImage> full = decodedAtOnce(data);
  struct Case {
    const char* name;
    int w, h;
    NSImageInterpolation quality;
  } cases[] = {
      {"full size", 320, 240, NSImageInterpolationHigh},
      {"enlarged", 500, 400, NSImageInterpolationHigh},
      {"a little smaller", 200, 150, NSImageInterpolationHigh},
      {"much smaller, low quality", 40, 30, NSImageInterpolationLow},
      {"much smaller, medium quality", 40, 30, NSImageInterpolationMedium},
      {"much smaller, no interpolation", 40, 30, NSImageInterpolationNone},
  };
  for (const Case& c : cases) {
    auto deferred = adopt(NSImage::alloc()->initWithData(data));
    ASSERT_TRUE(deferred);
    EXPECT_EQ(drawn(deferred.get(), c.w, c.h, NSZeroRect, c.quality),
              drawn(full.get(), c.w, c.h, NSZeroRect, c.quality))
        << c.name;
  }
  // Locking focus draws the picture as it is stored, at full size.
  auto deferred = adopt(NSImage::alloc()->initWithData(data));
  deferred->setSize(NSMakeSize(32, 24));
  full->setSize(NSMakeSize(32, 24));
  deferred->lockFocus();
  deferred->unlockFocus();
  full->lockFocus();
  full->unlockFocus();
  EXPECT_EQ(drawn(deferred.get(), 32, 24), drawn(full.get(), 32, 24));
}

TEST_F(DeferredJpegTest, EveryOtherUseSeesTheFullDecode) {
  NSData* data = jpegOf(photograph(333, 251));
  auto rep = adopt(NSBitmapImageRep::alloc()->initWithData(data));
  ASSERT_TRUE(rep);
  const size_t bytes = size_t(rep->bytesPerRow()) * size_t(rep->pixelsHigh());
  auto sameBitmap = [&](NSImage* image) {
    NSArray* reps = image->representations();
    if (reps->count() != 1) return false;
    auto* got = static_cast<NSBitmapImageRep*>(reps->objectAtIndex(0));
    return got->pixelsWide() == rep->pixelsWide() && got->pixelsHigh() == rep->pixelsHigh() &&
           got->bytesPerRow() == rep->bytesPerRow() && NSEqualSizes(got->size(), rep->size()) &&
           std::memcmp(got->bitmapData(), rep->bitmapData(), bytes) == 0;
  };
  {
    // Its size and validity are known before any decoding.
    auto image = adopt(NSImage::alloc()->initWithData(data));
    ASSERT_TRUE(image);
    EXPECT_TRUE(NSEqualSizes(image->size(), rep->size()));
    EXPECT_TRUE(image->isValid());
    EXPECT_TRUE(sameBitmap(image.get()));
  }
  {
    // Drawn small first, then asked for its representations and TIFF data.
    auto image = adopt(NSImage::alloc()->initWithData(data));
    drawn(image.get(), 33, 25);
    EXPECT_TRUE(sameBitmap(image.get()));
    Ref<NSImage> full = decodedAtOnce(data);
    NSData* tiff = image->TIFFRepresentation();
    ASSERT_TRUE(tiff);
    EXPECT_TRUE(tiff->isEqualToData(full->TIFFRepresentation()));
  }
  {
    // A copy made before the decoding decodes alike, and so does the original after it.
    auto image = adopt(NSImage::alloc()->initWithData(data));
    auto copied = adopt(static_cast<NSImage*>(image->copy()));
    EXPECT_TRUE(NSEqualSizes(copied->size(), rep->size()));
    EXPECT_TRUE(sameBitmap(copied.get()));
    EXPECT_TRUE(sameBitmap(image.get()));
    auto later = adopt(static_cast<NSImage*>(image->copy()));
    EXPECT_TRUE(sameBitmap(later.get()));
  }
  {
    // A representation added joins the decoded one, after it.
    auto image = adopt(NSImage::alloc()->initWithData(data));
    auto extra = adopt(makeSolidBitmap(4, 4, kRed));
    image->addRepresentation(extra.get());
    NSArray* reps = image->representations();
    ASSERT_EQ(reps->count(), 2u);
    EXPECT_EQ(reps->objectAtIndex(1), extra.get());
    EXPECT_EQ(static_cast<NSBitmapImageRep*>(reps->objectAtIndex(0))->pixelsWide(), 333);
  }
}

TEST_F(DeferredJpegTest, FilesThatCannotWaitOrAreBrokenDecodeAsBefore) {
  const PixelBuffer px = photograph(200, 150);
  NSData* progressive = jpegOf(px, true);
  NSData* sequential = jpegOf(px);
  // Cut inside the scan data: libjpeg rebuilds what it has, whenever it decodes.
  NSData* cut = NSData::dataWithBytes_length(sequential->bytes(), sequential->length() * 2 / 3);
  // Cut inside the headers: no image.
  NSData* headless = NSData::dataWithBytes_length(sequential->bytes(), 40);
  // The progressive file is decoded at once, so even a small drawing is the same; the cut
  // one waits, and gives the same picture when drawn whole.
  for (auto [data, w, h] : {std::tuple{progressive, 20, 15}, std::tuple{cut, 200, 150}}) {
    auto image = adopt(NSImage::alloc()->initWithData(data));
    Ref<NSImage> full = decodedAtOnce(data);
    ASSERT_TRUE(image && full);
    EXPECT_EQ(drawn(image.get(), w, h), drawn(full.get(), w, h)) << data->length();
  }
  EXPECT_FALSE(adopt(NSImage::alloc()->initWithData(headless)));
  auto outline = voq::imageio::outlineJPEG(
      {static_cast<const uint8_t*>(progressive->bytes()), progressive->length()});
  ASSERT_TRUE(outline);
  EXPECT_FALSE(outline->singleScan);
}

TEST(ReducedJpegDecoding, SizesRoundUpAndPropertiesAreTheFullDecodes) {
  struct Case {
    int w, h, denominator, wide, high;
  } cases[] = {{1, 1, 8, 1, 1},   {7, 5, 8, 1, 1},      {9, 17, 8, 2, 3},
               {33, 20, 4, 9, 5}, {101, 63, 2, 51, 32}, {40, 30, 1, 40, 30}};
  for (const Case& c : cases) {
    const PixelBuffer px = photograph(c.w, c.h);
    voq::imageio::ImageProperties p;
    p.dpiX = p.dpiY = 300;
    auto encoded = voq::imageio::encodeImage(voq::testing::format("JPEG"), px, p);
    ASSERT_TRUE(encoded);
    const voq::imageio::Bytes bytes{encoded->data(), encoded->size()};
    auto reduced = voq::imageio::decodeJPEGReduced(bytes, c.denominator);
    ASSERT_TRUE(reduced) << c.w << "x" << c.h;
    EXPECT_EQ(reduced->pixels.layout.width, uint32_t(c.wide)) << c.w << "x" << c.h;
    EXPECT_EQ(reduced->pixels.layout.height, uint32_t(c.high)) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(reduced->properties.dpiX, 300);
    auto outline = voq::imageio::outlineJPEG(bytes);
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->width, uint32_t(c.w));
    EXPECT_EQ(outline->height, uint32_t(c.h));
    EXPECT_TRUE(outline->singleScan);
    EXPECT_DOUBLE_EQ(outline->properties.dpiX, 300);
  }
  const PixelBuffer px = photograph(16, 16);
  auto encoded = voq::imageio::encodeImage(voq::testing::format("JPEG"), px, {});
  ASSERT_TRUE(encoded);
  EXPECT_FALSE(voq::imageio::decodeJPEGReduced({encoded->data(), encoded->size()}, 3));
  EXPECT_FALSE(voq::imageio::outlineJPEG({encoded->data(), 20}));
}

}  // namespace
