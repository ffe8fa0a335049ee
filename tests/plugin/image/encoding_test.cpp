// The encoding methods of NSImageVOQ, called by declaration through the host as host
// code calls them, and the ImageAdditionsVOQ category behind them. Every output is
// read back with an independent decoder (stb_image; libtiff for TIFF). Runs with and
// without the companion plug-in.
#include <gmock/gmock.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_graphics.h"
#include "appkit/ns_image.h"
#include "foundation/ns_data.h"
#include "foundation/ns_dictionary.h"
#include "image/image_additions_encoding.h"
#include "objc/message.h"
#include "oracle.h"
#include "plugin/test_host.h"

namespace {

using voq::testing::Rgba;
using voqtest::PluginTest;

// These strings are how object.call finds a method, so parameters and return type are part of them
// and have to agree with what the plug-in registers.
constexpr const char* kGIF = "GIFRepresentation as Memoryblock";
constexpr const char* kBMP = "BMPRepresentation as Memoryblock";
constexpr const char* kPNG = "PNGRepresentation as Memoryblock";
constexpr const char* kJPEG = "JPEGRepresentation as Memoryblock";
constexpr const char* kJPEGFactor =
    "JPEGRepresentationWithCompressionFactor(factor as double) as Memoryblock";
constexpr const char* kTIFF = "TIFFRepresentation as Memoryblock";
constexpr const char* kTIFFCompression =
    "TIFFRepresentationUsingCompression(comp as integer, factor as double) as Memoryblock";

// Channels are int rather than bytes so that expected values and differences can be computed
// without wrapping.
struct Pixel {
  int r, g, b, a;
};

std::ostream& operator<<(std::ostream& os, const Pixel& p) {
  return os << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

// A new bitmap (the caller releases it) whose pixel at (x, row from the top) is
// pixel(x, row): premultiplied RGBA with alpha, RGB without.
NSBitmapImageRep* makeBitmap(int w, int h, bool alpha,
                             const std::function<Pixel(int, int)>& pixel) {
  // Four samples make 32 bits a pixel, three make 24. Passing 0 for bytesPerRow leaves the row
  // length to the representation, and the null planes make it provide the memory.
  const int samples = alpha ? 4 : 3;
  NSBitmapImageRep* rep =
      NSBitmapImageRep::alloc()
          ->initWithBitmapDataPlanes_pixelsWide_pixelsHigh_bitsPerSample_samplesPerPixel_hasAlpha_isPlanar_colorSpaceName_bytesPerRow_bitsPerPixel(
              nullptr, w, h, 8, samples, alpha, false, NSDeviceRGBColorSpace, 0, 8 * samples);
  if (!rep) return nullptr;
  for (int row = 0; row < h; ++row) {
    // Rows are stepped by the representation's own bytesPerRow, which may exceed the width times
    // the samples when rows are padded.
    uint8_t* p = rep->bitmapData() + row * rep->bytesPerRow();
    for (int x = 0; x < w; ++x) {
      Pixel c = pixel(x, row);
      const int values[4] = {c.r, c.g, c.b, c.a};
      // The loop stops at the sample count, so without alpha the fourth value is dropped and the
      // next pixel starts at x * 3.
      for (int s = 0; s < samples; ++s) p[samples * x + s] = static_cast<uint8_t>(values[s]);
    }
  }
  return rep;
}

// Quadrants, from the top left clockwise: opaque red, clear, opaque green, blue at
// half opacity (premultiplied).
constexpr Pixel kRed{255, 0, 0, 255}, kClear{0, 0, 0, 0}, kGreen{0, 255, 0, 255},
    kHalfBlue{0, 0, 128, 128};
// With size 8, x = 6 and row = 1 lie right of and above the middle, 4, which gives the clear
// quadrant.
Pixel quadrant(int x, int row, int size) {
  bool left = x < size / 2, top = row < size / 2;
  return top ? (left ? kRed : kClear) : (left ? kHalfBlue : kGreen);
}
// The same quadrants drawn over white.
constexpr Pixel kFlatRed{255, 0, 0, 255}, kFlatClear{255, 255, 255, 255},
    kFlatGreen{0, 255, 0, 255}, kFlatHalfBlue{127, 127, 255, 255};

// The tolerance applies to each channel separately and is inclusive: with 1, a wanted 127 accepts
// 126 to 128. The uint16_t values are promoted to int, so a negative difference is handled
// correctly.
bool near(const uint16_t* p, const Pixel& want, int tolerance, bool withAlpha = true) {
  return std::abs(p[0] - want.r) <= tolerance && std::abs(p[1] - want.g) <= tolerance &&
         std::abs(p[2] - want.b) <= tolerance &&
         (!withAlpha || std::abs(p[3] - want.a) <= tolerance);
}

Pixel at(const Rgba& image, uint32_t x, uint32_t y) {
  const uint16_t* p = image.at(x, y);
  return {p[0], p[1], p[2], p[3]};
}

// Checks the centre of each quadrant.
void expectQuadrants(const Rgba& image, const Pixel (&want)[4], int tolerance, bool withAlpha,
                     const char* what) {
  // For a width of 32, q is 8 and the points lie at 8 and 24, well away from the quadrant edges
  // where lossy formats blur. The height is taken to equal the width, so only square images fit.
  const uint32_t q = image.w / 4;
  // Read in pairs, the points go clockwise from the top left, the same order as the expected
  // colours.
  const uint32_t xs[4] = {q, 3 * q, 3 * q, q}, ys[4] = {q, q, 3 * q, 3 * q};
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(near(image.at(xs[i], ys[i]), want[i], tolerance, withAlpha))
        << what << " quadrant " << i << ": " << at(image, xs[i], ys[i]) << " want " << want[i];
  }
}

voq::testing::Bytes bytesOf(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// libtiff's compression tag of the first page, read from a file as libtiff reads one.
std::optional<int> tiffCompression(const std::string& bytes) {
  // This is a writable array and not a pointer to a literal because mkstemp replaces the X
  // characters in place.
  char path[] = "/tmp/voq-encoding-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return std::nullopt;
  // Only the name is needed from here on; the file is reopened by name for writing and again by
  // libtiff.
  close(fd);
  // The stream is a temporary, destroyed at the end of the statement, so the bytes are flushed and
  // the file closed before libtiff opens it.
  std::ofstream(path, std::ios::binary) << bytes;
  std::optional<int> result;
  // libtiff's handlers are global to the process, so its messages stay silenced for the tests that
  // follow too.
  TIFFSetErrorHandler(nullptr);
  TIFFSetWarningHandler(nullptr);
  if (TIFF* tif = TIFFOpen(path, "r")) {
    uint16_t compression = 0;
    // libtiff stores the tag through the pointer with no type check, so the variable must be a
    // uint16_t. If the file does not open or has no such tag, the result stays empty.
    if (TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression)) result = compression;
    TIFFClose(tif);
  }
  std::remove(path);
  return result;
}

class Encoding : public PluginTest {
 protected:
  // A new NSImageVOQ that takes over the one reference of `image`.
  voqhost::HostObject wrap(NSImage* image) {
    voqhost::HostObject object = host().newInstance("NSImageVOQ");
    // Handle takes the address without retaining it, so the caller must not release the image
    // afterwards.
    object.set("Handle", Value(reinterpret_cast<long>(image)));
    return object;
  }
  // An image of `points` x `points` points over one bitmap of `pixels` x `pixels`.
  voqhost::HostObject imageWith(NSBitmapImageRep* rep, float points) {
    NSImage* image = NSImage::alloc()->initWithSize(NSMakeSize(points, points));
    image->addRepresentation(rep);
    // The image retains the representation it is given; dropping the creator's reference leaves
    // the image as its owner. A test that still needs rep must retain it before the call.
    rep->release();
    return wrap(image);
  }
  // Pixels and points are given separately because some encoders work from the stored pixels and
  // others redraw at the size in points.
  voqhost::HostObject quadrantImage(int pixels, float points) {
    return imageWith(
        makeBitmap(pixels, pixels, true, [&](int x, int row) { return quadrant(x, row, pixels); }),
        points);
  }
  // A memory block result: its bytes, or nothing for nil.
  std::optional<std::string> call(const voqhost::HostObject& object, const char* declaration,
                                  std::vector<voqhost::Value> args = {}) {
    voqhost::Value result = object.call(declaration, std::move(args));
    if (result.isNil()) return std::nullopt;
    EXPECT_TRUE(result.object().isA("MemoryBlock"));
    // A count of 1 means the result is the block's only owner. A reference left over inside the
    // plug-in would show as 2 and leak the block.
    EXPECT_EQ(result.object().refCount(), 1);
    return result.object().bytes();
  }
  using Value = voqhost::Value;
};

TEST_F(Encoding, JPEGAndBMPOfAnImageWithAlphaAreFlattenedOntoWhite) {
  voqhost::HostObject image = quadrantImage(32, 32);
  // Over white, half blue becomes 0 + 255 - 128 = 127 in red and green and 128 + 127 = 255 in
  // blue, while the clear quadrant becomes plain white.
  const Pixel flat[4] = {kFlatRed, kFlatClear, kFlatGreen, kFlatHalfBlue};

  std::optional<std::string> bmp = call(image, kBMP);
  ASSERT_TRUE(bmp);
  std::optional<Rgba> bmpPixels = voq::testing::stbDecode(bytesOf(*bmp));
  ASSERT_TRUE(bmpPixels);
  EXPECT_EQ(bmpPixels->w, 32u);
  EXPECT_EQ(bmpPixels->h, 32u);
  // One step of tolerance covers rounding in the blend. The alpha check holds because the decoder
  // reports 255 for a file without alpha.
  expectQuadrants(*bmpPixels, flat, 1, true, "BMP");
  // Written without alpha: 24 bits a pixel, the plain 40-byte info header.
  ASSERT_GE(bmp->size(), 30u);
  // The BMP file header takes 14 bytes, so the info header's size starts at byte 14 and the bits
  // per pixel at byte 28, both with the low byte first. The size check above covers byte 29, the
  // last one read.
  EXPECT_EQ(static_cast<uint8_t>((*bmp)[14]) | static_cast<uint8_t>((*bmp)[15]) << 8, 40);
  EXPECT_EQ(static_cast<uint8_t>((*bmp)[28]) | static_cast<uint8_t>((*bmp)[29]) << 8, 24);

  std::optional<std::string> jpeg = call(image, kJPEG);
  ASSERT_TRUE(jpeg);
  std::optional<Rgba> jpegPixels = voq::testing::stbDecode(bytesOf(*jpeg));
  ASSERT_TRUE(jpegPixels);
  EXPECT_EQ(jpegPixels->w, 32u);
  // JPEG is lossy, so the tolerance is 12 here against 1 for BMP.
  expectQuadrants(*jpegPixels, flat, 12, true, "JPEG");
}

TEST_F(Encoding, AnImageWithAlphaIsFlattenedAtItsSizeInPoints) {
  // 16 pixels shown at 8 points come out 8 pixels wide: flattening draws the image at one pixel
  // per point, and the finer bitmap is not kept.
  voqhost::HostObject image = quadrantImage(16, 8);
  std::optional<std::string> bmp = call(image, kBMP);
  ASSERT_TRUE(bmp);
  std::optional<Rgba> pixels = voq::testing::stbDecode(bytesOf(*bmp));
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->w, 8u);
  EXPECT_EQ(pixels->h, 8u);
}

TEST_F(Encoding, AnOpaqueBitmapIsEncodedFromItsOwnRepresentation) {
  // 16 x 16 pixels shown at 8 x 8 points: drawing it again would halve it.
  NSBitmapImageRep* rep = makeBitmap(16, 16, false, [](int x, int row) {
    // Red follows x and green follows the row, so a shifted or flipped image is noticed. The
    // largest value is 15 * 16 = 240, which still fits a byte.
    return Pixel{x * 16, row * 16, 200, 255};
  });
  // imageWith gives up the creator's reference, so this one keeps rep valid for the direct
  // comparisons; the release at the end of the test balances it.
  rep->retain();
  voqhost::HostObject image = imageWith(rep, 8);
  NSImage* handle = reinterpret_cast<NSImage*>(image.get("Handle").integer());
  // The very same object is expected, not an equal copy: an opaque bitmap is used without drawing
  // it again.
  EXPECT_EQ(voq::ImageAdditionsVOQ::opaqueBitmapImageRepVOQ(handle), rep);

  std::optional<std::string> bmp = call(image, kBMP);
  ASSERT_TRUE(bmp);
  NSData* own = rep->representationUsingType_properties(NSBMPFileType, NSDictionary::dictionary());
  ASSERT_NE(own, nullptr);
  // The output must match byte for byte what the representation writes itself, which rules out a
  // detour through another bitmap.
  EXPECT_EQ(*bmp, std::string(static_cast<const char*>(own->bytes()), own->length()));
  std::optional<Rgba> pixels = voq::testing::stbDecode(bytesOf(*bmp));
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->w, 16u);
  // At x = 5, row = 9 the pattern gives 5 * 16 = 80 and 9 * 16 = 144, unchanged as BMP is lossless
  // here.
  EXPECT_TRUE(near(pixels->at(5, 9), Pixel{80, 144, 200, 255}, 0)) << at(*pixels, 5, 9);

  std::optional<std::string> jpeg = call(image, kJPEG);
  ASSERT_TRUE(jpeg);
  std::optional<Rgba> jpegPixels = voq::testing::stbDecode(bytesOf(*jpeg));
  ASSERT_TRUE(jpegPixels);
  EXPECT_EQ(jpegPixels->w, 16u);
  EXPECT_EQ(jpegPixels->h, 16u);
  rep->release();
}

TEST_F(Encoding, PNGKeepsTheAlphaChannel) {
  voqhost::HostObject image = quadrantImage(16, 16);
  std::optional<std::string> png = call(image, kPNG);
  ASSERT_TRUE(png);
  std::optional<Rgba> pixels = voq::testing::stbDecode(bytesOf(*png));
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->w, 16u);
  // PNG stores colour unpremultiplied, so the half blue (0, 0, 128, 128) reads back with blue at
  // 128 * 255 / 128 = 255 and alpha still 128.
  const Pixel unpremultiplied[4] = {kRed, kClear, kGreen, {0, 0, 255, 128}};
  expectQuadrants(*pixels, unpremultiplied, 1, true, "PNG");
  EXPECT_EQ(pixels->at(12, 2)[3], 0) << "clear stays clear";
}

TEST_F(Encoding, GIFKeepsOpaqueColoursAndTransparency) {
  voqhost::HostObject image = quadrantImage(16, 16);
  std::optional<std::string> gif = call(image, kGIF);
  ASSERT_TRUE(gif);
  std::optional<Rgba> pixels = voq::testing::stbDecode(bytesOf(*gif));
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->w, 16u);
  // The tolerance leaves room for colours moved by the palette. The half blue quadrant is not
  // checked, since a GIF pixel is either opaque or transparent and cannot keep an alpha of 128.
  EXPECT_TRUE(near(pixels->at(4, 4), kRed, 8)) << at(*pixels, 4, 4);
  EXPECT_TRUE(near(pixels->at(12, 12), kGreen, 8)) << at(*pixels, 12, 12);
  EXPECT_EQ(pixels->at(12, 4)[3], 0) << "a clear pixel is transparent";
}

TEST_F(Encoding, GIFOfAnImageWithoutWidthOrHeightIsNil) {
  // Only the size in points is unusable; the bitmap behind it still has 8 x 8 pixels. A nil GIF
  // therefore comes from the size, and the TIFF made from the same image shows that the data is
  // there.
  for (NSSize size : {NSMakeSize(0, 8), NSMakeSize(8, 0), NSMakeSize(-8, 8)}) {
    NSImage* image = NSImage::alloc()->initWithSize(size);
    NSBitmapImageRep* rep =
        makeBitmap(8, 8, true, [](int x, int row) { return quadrant(x, row, 8); });
    image->addRepresentation(rep);
    rep->release();
    voqhost::HostObject object = wrap(image);
    EXPECT_FALSE(call(object, kGIF)) << size.width << " x " << size.height;
    EXPECT_TRUE(call(object, kTIFF)) << "the image has bitmap data";
    EXPECT_FALSE(host().exceptionPending());
  }
}

TEST_F(Encoding, JPEGUsesTheDefaultFactorUnlessOneIsGiven) {
  voqhost::HostObject image = quadrantImage(32, 32);
  std::optional<std::string> standard = call(image, kJPEG);
  std::optional<std::string> eight = call(image, kJPEGFactor, {0.8});
  std::optional<std::string> low = call(image, kJPEGFactor, {0.1});
  ASSERT_TRUE(standard && eight && low);
  // Identical bytes pin the default factor to 0.8. The comparison also relies on the encoder
  // giving the same output for the same input.
  EXPECT_EQ(*standard, *eight);
  EXPECT_LT(low->size(), eight->size());
  EXPECT_TRUE(voq::testing::stbDecode(bytesOf(*low)));
}

TEST_F(Encoding, TIFFOpensInLibtiffWithTheCompressionAsked) {
  voqhost::HostObject image = quadrantImage(16, 16);
  std::optional<std::string> tiff = call(image, kTIFF);
  ASSERT_TRUE(tiff);
  std::optional<Rgba> pixels = voq::testing::libtiffRGBA(bytesOf(*tiff));
  ASSERT_TRUE(pixels);
  const Pixel premultiplied[4] = {kRed, kClear, kGreen, kHalfBlue};
  // The expected colours are the premultiplied ones the bitmap was made from, and the tolerance is
  // 0 because nothing on this path may lose precision.
  expectQuadrants(*pixels, premultiplied, 0, true, "TIFF");

  // In the TIFF standard these codes are no compression, LZW and PackBits. All three are lossless,
  // so the pixels must equal those of the default output exactly.
  for (int compression : {1, 5, 32773}) {
    std::optional<std::string> compressed = call(image, kTIFFCompression, {compression, 0.0});
    ASSERT_TRUE(compressed) << compression;
    EXPECT_EQ(tiffCompression(*compressed), compression);
    std::optional<Rgba> again = voq::testing::libtiffRGBA(bytesOf(*compressed));
    ASSERT_TRUE(again) << compression;
    EXPECT_EQ(again->px, pixels->px) << compression;
  }
}

TEST_F(Encoding, AnyCompressionCodeIsPassedOn) {
  voqhost::HostObject image = quadrantImage(8, 8);
  // These codes are not checked for a particular outcome: nil is accepted, but data that does come
  // back must be readable, and neither case may raise.
  for (long code : {-1L, 0L, 2L, 99999L}) {
    std::optional<std::string> data = call(image, kTIFFCompression, {code, 0.5});
    if (data) {
      EXPECT_TRUE(voq::testing::libtiffRGBA(bytesOf(*data))) << code;
    }
    EXPECT_FALSE(host().exceptionPending()) << code;
  }
}

TEST_F(Encoding, AllSevenGiveNilOnAnEmptyObject) {
  voqhost::HostObject empty = host().newInstance("NSImageVOQ");
  // The test depends on a new object holding no handle; without this check, a nil result below
  // could have another cause.
  ASSERT_EQ(empty.get("Handle").integer(), 0);
  EXPECT_FALSE(call(empty, kGIF));
  EXPECT_FALSE(call(empty, kBMP));
  EXPECT_FALSE(call(empty, kPNG));
  EXPECT_FALSE(call(empty, kJPEG));
  EXPECT_FALSE(call(empty, kJPEGFactor, {0.5}));
  EXPECT_FALSE(call(empty, kTIFF));
  EXPECT_FALSE(call(empty, kTIFFCompression, {5, 0.0}));
  EXPECT_FALSE(host().exceptionPending());
}

TEST_F(Encoding, AnImageWithoutRepresentations) {
  voqhost::HostObject image = wrap(NSImage::alloc()->initWithSize(NSMakeSize(8, 8)));
  // PNG, GIF and TIFF start from TIFF data, of which there is none.
  for (const char* declaration : {kPNG, kGIF, kTIFF}) {
    EXPECT_FALSE(call(image, declaration)) << declaration;
    EXPECT_FALSE(host().exceptionPending()) << declaration;
  }
  // JPEG and BMP ask for the first representation: AppKit raises, the host sees it.
  for (const char* declaration : {kJPEG, kBMP}) {
    ::testing::internal::CaptureStderr();
    // The call returns nil in both setups; what differs is whether the host also gets an
    // exception. Standard error is captured around it because the NSException is logged either
    // way.
    EXPECT_FALSE(call(image, declaration)) << declaration;
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, ::testing::HasSubstr("A NSRangeException: "));
    if (voqtest::WithCompanion()) {
      // The exception is taken within each pass, so BMP is not judged by what JPEG left pending.
      voqhost::RaisedException raised = takeException();
      EXPECT_EQ(raised.className, "NSExceptionVOQ");
      EXPECT_THAT(raised.message, ::testing::HasSubstr("objectAtIndex:"));
    } else {
      EXPECT_FALSE(host().exceptionPending());
    }
  }
  // The variant with a factor needs the first representation as well, so with the companion
  // another exception is pending and has to be taken before the test ends.
  EXPECT_FALSE(call(image, kJPEGFactor, {0.5}));
  if (voqtest::WithCompanion()) takeException();
}

// The category as other code reaches it: by message.
TEST_F(Encoding, NSImageAnswersTheCategoryMessages) {
  // No host object wraps this image, so the test keeps the reference itself and releases it on its
  // last line.
  NSImage* image = NSImage::alloc()->initWithSize(NSMakeSize(8, 8));
  NSBitmapImageRep* rep =
      makeBitmap(8, 8, true, [](int x, int row) { return quadrant(x, row, 8); });
  image->addRepresentation(rep);
  rep->release();
  for (const char* selector :
       {"opaqueBitmapImageRepVOQ", "JPEGRepresentationVOQ",
        "JPEGRepresentationWithCompressionFactorVOQ:", "PNGRepresentationVOQ",
        "BMPRepresentationVOQ", "GIFRepresentationVOQ"}) {
    // The colon belongs to the selector's name, so the method with a factor is asked for with it
    // and the ones without arguments go without.
    EXPECT_TRUE(image->respondsToSelector(selector)) << selector;
  }
  // Two null results do not count as the same, or a pair of failed encodings would pass the
  // comparisons below.
  auto same = [](NSData* a, NSData* b) { return a && b && a->isEqualToData(b); };
  using namespace voq::ImageAdditionsVOQ;
  // Each message is compared with a direct call of the function behind it, so a selector bound to
  // the wrong function is noticed.
  EXPECT_TRUE(
      same(objc::send<NSData*>(image, "PNGRepresentationVOQ"), PNGRepresentationVOQ(image)));
  EXPECT_TRUE(
      same(objc::send<NSData*>(image, "BMPRepresentationVOQ"), BMPRepresentationVOQ(image)));
  EXPECT_TRUE(
      same(objc::send<NSData*>(image, "GIFRepresentationVOQ"), GIFRepresentationVOQ(image)));
  EXPECT_TRUE(
      same(objc::send<NSData*>(image, "JPEGRepresentationVOQ"), JPEGRepresentationVOQ(image)));
  // Both sides are given 0.3f: 0.3 as a double is a slightly different number, and the comparison
  // should rest on one and the same factor.
  EXPECT_TRUE(same(objc::send<NSData*>(image, "JPEGRepresentationWithCompressionFactorVOQ:", 0.3f),
                   JPEGRepresentationWithCompressionFactorVOQ(image, 0.3f)));
  NSBitmapImageRep* opaque = objc::send<NSBitmapImageRep*>(image, "opaqueBitmapImageRepVOQ");
  ASSERT_NE(opaque, nullptr);
  ASSERT_TRUE(opaque->isKindOfClass(NSBitmapImageRep::classObject()));
  // The source has four samples with alpha, so this is a newly drawn bitmap with three. It is 8
  // pixels wide because the image measures 8 points.
  EXPECT_FALSE(opaque->hasAlpha());
  EXPECT_EQ(opaque->samplesPerPixel(), 3);
  EXPECT_EQ(opaque->pixelsWide(), 8);
  EXPECT_EQ(opaque->size().width, 8.0f);
  // Opaque: the clear quadrant is white now.
  NSData* png =
      opaque->representationUsingType_properties(NSPNGFileType, NSDictionary::dictionary());
  // PNG is lossless, so reading it back shows the flattened bitmap's exact pixels.
  ASSERT_NE(png, nullptr);
  std::optional<Rgba> pixels =
      voq::testing::stbDecode({static_cast<const uint8_t*>(png->bytes()), png->length()});
  ASSERT_TRUE(pixels);
  // x = 6, row = 1 lies in the top right quadrant, clear in the source and expected to be exactly
  // white after flattening.
  EXPECT_TRUE(near(pixels->at(6, 1), kFlatClear, 0)) << at(*pixels, 6, 1);
  // The functions themselves accept a null image and answer null, as a message to nil would.
  EXPECT_EQ(PNGRepresentationVOQ(nullptr), nullptr);
  EXPECT_EQ(opaqueBitmapImageRepVOQ(nullptr), nullptr);
  image->release();
}

}  // namespace
