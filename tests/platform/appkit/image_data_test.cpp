// Images from data, files, URLs and the pasteboard; TIFF data of whole images; EXIF
// orientation; the type lists.
#include <gif_lib.h>

#include <filesystem>
#include <functional>

#include "appkit/ns_image_orientation.h"
#include "appkit/ns_pasteboard.h"
#include "foundation/ns_number.h"
#include "foundation/ns_url.h"
#include "imageio/pixel_convert.h"
#include "nsimage_test_support.h"
#include "support/temp_folder.h"
#include "test_files.h"
#include "test_images.h"
#include "testdata.h"

using namespace nsimagetest;

namespace {

class ImageDataTest : public BooksTest {};

NSImageRep* repAt(NSImage* image, NSUInteger i) {
  // The result is borrowed from the image and must not outlive it. The cast is unchecked, and
  // callers that cast further to NSBitmapImageRep rely on the image having been decoded from
  // bitmap data.
  return static_cast<NSImageRep*>(image->representations()->objectAtIndex(i));
}

// A 24 x 16 test pattern: four opaque quadrants and a half-transparent column.
constexpr int kPatternWide = 24, kPatternHigh = 16;
// The caller owns the result, so the tests wrap it in adopt. Rows count from the top.
NSBitmapImageRep* pattern() {
  return makeBitmap(kPatternWide, kPatternHigh, [](int x, int row) {
    // Tested before the quadrants, so the column runs through both halves. The colour is
    // premultiplied: no channel may exceed the alpha of 128, and 64 stands for half-strength
    // green.
    if (x == 12) return RGBA{0, 64, 0, 128};
    if (row < 8) return x < 12 ? kRed : kGreen;
    return x < 12 ? kBlue : kWhite;
  });
}

// The pixels of any decoded bitmap as premultiplied RGBA, drawn into a canvas.
RGBA pixelOf(NSImage* image, int x, int row) {
  // The canvas takes its pixel dimensions from the image's size in points. Coordinates match the
  // stored pixels only where the two are equal, as they are for the pattern. The whole image is
  // drawn again for each pixel asked for, which is fine only at these small sizes.
  const NSSize s = image->size();
  Canvas canvas(size_t(s.width), size_t(s.height));
  // Without interpolation no pixel mixes with its neighbours, and the copy operation below keeps
  // the image's alpha instead of blending it with the canvas. Exact comparisons depend on both.
  canvas.context()->setImageInterpolation(NSImageInterpolationNone);
  image->drawInRect_fromRect_operation_fraction(NSMakeRect(0, 0, s.width, s.height), NSZeroRect,
                                                NSCompositingOperationCopy, 1);
  return canvas.at(x, row);
}

TEST_F(ImageDataTest, EveryFormatDecodesToAValidImageOfTheRightSize) {
  struct Case {
    const char* name;
    NSBitmapImageFileType type;
    bool alpha;  // the format keeps the middle column's transparency
    int tolerance;
  } cases[] = {
      {"TIFF", NSBitmapImageFileTypeTIFF, true, 0},   {"PNG", NSBitmapImageFileTypePNG, true, 0},
      {"BMP", NSBitmapImageFileTypeBMP, false, 0},    {"GIF", NSBitmapImageFileTypeGIF, false, 0},
      {"JPEG", NSBitmapImageFileTypeJPEG, false, 40},
  };
  for (const Case& c : cases) {
    // One pool per format, so that the objects of one case are gone before the next begins.
    objc::AutoreleasePool pool;
    auto source = adopt(pattern());
    NSData* data = source->representationUsingType_properties(c.type, NSDictionary::dictionary());
    ASSERT_TRUE(data) << c.name;
    auto image = adopt(NSImage::alloc()->initWithData(data));
    ASSERT_TRUE(image) << c.name;
    EXPECT_TRUE(image->isValid()) << c.name;
    EXPECT_TRUE(NSEqualSizes(image->size(), NSMakeSize(kPatternWide, kPatternHigh))) << c.name;
    ASSERT_EQ(image->representations()->count(), 1u) << c.name;
    EXPECT_TRUE(repAt(image.get(), 0)->isKindOfClass(NSBitmapImageRep::classObject())) << c.name;
    // The four points lie well inside their quadrants, clear of the column at x = 12 and the edge
    // at row 8. Lossy JPEG smears colours there, which its tolerance of 40 is not meant to cover.
    EXPECT_TRUE(near(pixelOf(image.get(), 2, 2), kRed, c.tolerance)) << c.name;
    EXPECT_TRUE(near(pixelOf(image.get(), 21, 2), kGreen, c.tolerance)) << c.name;
    EXPECT_TRUE(near(pixelOf(image.get(), 2, 13), kBlue, c.tolerance)) << c.name;
    EXPECT_TRUE(near(pixelOf(image.get(), 21, 13), kWhite, c.tolerance)) << c.name;
    if (c.alpha) {
      EXPECT_EQ(pixelOf(image.get(), 12, 3), (RGBA{0, 64, 0, 128})) << c.name;
    }
  }
}

// The bytes of data as a string, for writing a file.
std::string bytesOf(NSData* data) {
  // The length is passed explicitly because image data contains zero bytes, at which a plain C
  // string would end.
  return std::string(static_cast<const char*>(data->bytes()), data->length());
}

TEST_F(ImageDataTest, FilesGiveTheirSizeByPathAndByURL) {
  voq::test::TempFolder folder;
  auto source = adopt(pattern());
  for (auto [name, type] : {std::pair{"tiff", NSBitmapImageFileTypeTIFF},
                            {"png", NSBitmapImageFileTypePNG},
                            {"bmp", NSBitmapImageFileTypeBMP},
                            {"gif", NSBitmapImageFileTypeGIF},
                            {"jpg", NSBitmapImageFileTypeJPEG}}) {
    objc::AutoreleasePool pool;
    const std::string file = folder.file(
        std::string("pattern.") + name,
        bytesOf(source->representationUsingType_properties(type, NSDictionary::dictionary())));
    NSString* path = NSString::stringWithUTF8String(file.c_str());
    auto image = adopt(NSImage::alloc()->initWithContentsOfFile(path));
    ASSERT_TRUE(image) << name;
    EXPECT_TRUE(image->isValid()) << name;
    EXPECT_EQ(repAt(image.get(), 0)->pixelsWide(), kPatternWide) << name;
    EXPECT_EQ(repAt(image.get(), 0)->pixelsHigh(), kPatternHigh) << name;
    // The same file is read through a file URL, so both routes have to give the same size.
    auto viaURL = adopt(NSImage::alloc()->initWithContentsOfURL(NSURL::fileURLWithPath(path)));
    ASSERT_TRUE(viaURL) << name;
    EXPECT_TRUE(NSEqualSizes(viaURL->size(), image->size())) << name;
  }
}

TEST_F(ImageDataTest, AnAnimatedGIFIsOneRepresentationWithItsFrames) {
  objc::AutoreleasePool pool;
  const std::vector<uint8_t> gif = voq::testing::threeFrameGif(DISPOSE_DO_NOT);
  auto image =
      adopt(NSImage::alloc()->initWithData(NSData::dataWithBytes_length(gif.data(), gif.size())));
  ASSERT_TRUE(image);
  // The frames do not become representations of their own. There is one representation, and the
  // number of frames is a property of it, so counting representations does not tell whether a GIF
  // is animated.
  ASSERT_EQ(image->representations()->count(), 1u);
  auto* rep = static_cast<NSBitmapImageRep*>(repAt(image.get(), 0));
  auto* frames = static_cast<NSNumber*>(rep->valueForProperty(NSImageFrameCount));
  ASSERT_TRUE(frames);
  EXPECT_EQ(frames->integerValue(), 3);
  EXPECT_TRUE(NSEqualSizes(image->size(), NSMakeSize(2, 1)));
}

TEST_F(ImageDataTest, DataThatIsNoImageGivesNilAndLeavesNothingBehind) {
  const std::string text = "this is text, not an image";
  // This and the JPEG start below break off early. The first bytes are enough to pick a format, so
  // the failure has to come from the decoder running out of data, a different path from text that
  // matches no format.
  const uint8_t pngStart[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13};
  const uint8_t jpegStart[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'};
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"text", std::vector<uint8_t>(text.begin(), text.end())},
      {"truncated PNG", std::vector<uint8_t>(std::begin(pngStart), std::end(pngStart))},
      {"truncated JPEG", std::vector<uint8_t>(std::begin(jpegStart), std::end(jpegStart))},
  };
  for (const Case& c : cases) {
    // Counted before the pool opens and compared after it drains, so autoreleased objects do not
    // count as leaks. When init gives null the caller has nothing left to release, so init itself
    // must release the object that alloc made.
    const long before = objc::totalLiveObjects();
    {
      objc::AutoreleasePool pool;
      NSData* data = NSData::dataWithBytes_length(c.bytes.data(), c.bytes.size());
      EXPECT_EQ(NSImage::alloc()->initWithData(data), nullptr) << c.what;
      EXPECT_EQ(NSImage::alloc()->initWithDataIgnoringOrientation(data), nullptr) << c.what;
    }
    EXPECT_EQ(objc::totalLiveObjects(), before) << c.what << ": " << objc::liveObjectReport();
  }
  objc::AutoreleasePool pool;
  // Null arguments and a missing file are ordinary failures that give null, without an exception.
  EXPECT_EQ(NSImage::alloc()->initWithData(nullptr), nullptr);
  EXPECT_EQ(NSImage::alloc()->initWithContentsOfFile(nullptr), nullptr);
  EXPECT_EQ(NSImage::alloc()->initWithContentsOfFile(
                NSString::stringWithUTF8String(testdata("no/such/file.png").c_str())),
            nullptr);
  EXPECT_EQ(NSImage::alloc()->initWithContentsOfURL(nullptr), nullptr);
  // Schemes other than file, http and https are not read.
  EXPECT_EQ(NSImage::alloc()->initWithContentsOfURL(NSURL::URLWithString(
                NSString::stringWithUTF8String("ftp://example.com/image.png"))),
            nullptr);
  // None of the failed inits above may leave its allocated image behind.
  EXPECT_EQ(objc::liveInstances("NSImage", true), 0);
}

TEST_F(ImageDataTest, BrokenFilesGiveNilOrAValidImage) {
  VOQ_SKIP_WITHOUT_CORPUS();
  // Counted so that the test can tell at the end that it really had files to work on.
  int files = 0;
  for (const char* folder :
       {"broken/png", "broken/jpeg", "broken/gif", "broken/bmp", "broken/tiff"})
    for (const auto& entry : std::filesystem::recursive_directory_iterator(testdata(folder))) {
      if (!entry.is_regular_file()) continue;
      ++files;
      // Measured for each file, so that a leak is reported with the path that caused it.
      const long before = objc::totalLiveObjects();
      {
        objc::AutoreleasePool pool;
        NSData* data = fileData(entry.path().string());
        ASSERT_TRUE(data) << entry.path();
        // Either outcome is accepted for a damaged file, since some can still be decoded in part.
        // What is not accepted is an image that reports itself invalid. The image is released by
        // hand before the count is compared.
        if (NSImage* image = NSImage::alloc()->initWithData(data)) {
          EXPECT_TRUE(image->isValid()) << entry.path();
          image->release();
        }
      }
      EXPECT_EQ(objc::totalLiveObjects(), before)
          << entry.path() << ": " << objc::liveObjectReport();
    }
  // Guards against a walk that finds few or no files, which would otherwise pass without having
  // checked anything.
  EXPECT_GT(files, 100);
}

TEST_F(ImageDataTest, TIFFOfAnImageWithAlphaReadsBackExactly) {
  // LZW loses nothing, so the compressed file is held to the same exact comparison as the plain
  // one.
  for (bool compressed : {false, true}) {
    objc::AutoreleasePool pool;
    auto image = adopt(NSImage::alloc()->init());
    auto rep = adopt(pattern());
    image->addRepresentation(rep.get());
    NSData* tiff = compressed
                       ? image->TIFFRepresentationUsingCompression_factor(NSTIFFCompressionLZW, 0)
                       : image->TIFFRepresentation();
    ASSERT_TRUE(tiff);
    auto back = adopt(NSImage::alloc()->initWithData(tiff));
    ASSERT_TRUE(back);
    auto* decoded = static_cast<NSBitmapImageRep*>(repAt(back.get(), 0));
    ASSERT_EQ(decoded->pixelsWide(), kPatternWide);
    ASSERT_EQ(decoded->pixelsHigh(), kPatternHigh);
    ASSERT_TRUE(decoded->hasAlpha());
    // The expected value is read straight from the original bitmap, while the other has gone
    // through encoding, decoding and drawing. Together they cover the half-transparent column,
    // where a mistake in premultiplying would show.
    for (int row = 0; row < kPatternHigh; ++row)
      for (int x = 0; x < kPatternWide; ++x)
        EXPECT_EQ(pixelOf(back.get(), x, row), bitmapPixel(rep.get(), x, row))
            << x << "," << row << (compressed ? " LZW" : "");
  }
}

TEST_F(ImageDataTest, TIFFHoldsEveryRepresentation) {
  objc::AutoreleasePool pool;
  auto image = adopt(NSImage::alloc()->initWithSize(NSMakeSize(4, 4)));
  auto small = adopt(makeSolidBitmap(4, 4, kRed));
  auto large = adopt(makeSolidBitmap(8, 8, kBlue));
  // Eight pixels across four points: the same picture at twice the resolution. The file has to
  // carry this, since the representation read back must be 8 pixels wide and still 4 x 4 in size.
  large->setSize(NSMakeSize(4, 4));
  image->addRepresentation(small.get());
  image->addRepresentation(large.get());
  auto back = adopt(NSImage::alloc()->initWithData(image->TIFFRepresentation()));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->representations()->count(), 2u);
  EXPECT_EQ(repAt(back.get(), 0)->pixelsWide(), 4);
  EXPECT_EQ(repAt(back.get(), 1)->pixelsWide(), 8);
  EXPECT_TRUE(NSEqualSizes(repAt(back.get(), 1)->size(), NSMakeSize(4, 4)));
  // An image with a size but no representations has nothing to encode and gives null, not an empty
  // TIFF.
  auto none = adopt(NSImage::alloc()->initWithSize(NSMakeSize(4, 4)));
  EXPECT_EQ(none->TIFFRepresentation(), nullptr);
}

TEST(ImageOrientation, PixelsTurnAsEachOrientationSays) {
  // Stored 3 x 2: a b c / d e f.
  const uint8_t stored[] = {'a', 'b', 'c', 'd', 'e', 'f'};
  // Indexed by orientation, 1 to 8, so entry 0 is only a filler. Entry 6 is "daebfc", the rows d a
  // / e b / f c: the stored picture turned a quarter clockwise, with its left column read upwards
  // as the first row.
  const char* shown[] = {"",       "abcdef", "cbafed", "fedcba", "defabc",
                         "adbecf", "daebfc", "fcebda", "cfbead"};
  for (int o = 1; o <= 8; ++o) {
    const bool swap = voq::appkit::orientationSwapsAxes(o);
    // Orientations that swap the axes turn 3 x 2 into 2 x 3. With one byte a pixel, the width is
    // also the number of bytes in an output row.
    const size_t w = swap ? 2 : 3;
    // Filled with a character that is not in the input, so a pixel that was never written shows up
    // in the comparison.
    std::string out(6, '?');
    voq::appkit::orientPixels(stored, 3, 3, 2, 8, reinterpret_cast<uint8_t*>(out.data()), w, o);
    EXPECT_EQ(out, shown[o]) << "orientation " << o;
  }
  // Four bits a pixel, packed from the high nibble: 0x12 0x30 / 0x45 0x60 is 1 2 3 / 4 5 6.
  const uint8_t nibbles[] = {0x12, 0x30, 0x45, 0x60};
  // Two pixels of four bits fill one byte, so each of the three output rows takes a single byte.
  // The first row, 4 1, is 0x41.
  uint8_t turned[3] = {};
  voq::appkit::orientPixels(nibbles, 2, 3, 2, 4, turned, 1, 6);  // shows 4 1 / 5 2 / 6 3
  EXPECT_EQ(turned[0], 0x41);
  EXPECT_EQ(turned[1], 0x52);
  EXPECT_EQ(turned[2], 0x63);

  // One bit a pixel, rows not a whole number of bytes: each orientation undone by its
  // inverse gives the stored bits back.
  const uint32_t w = 11, h = 3;
  // Eleven one-bit pixels need two bytes a row, and the last 5 bits of the second byte are unused.
  std::vector<uint8_t> bits(2 * h);
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = uint8_t(0x9D * (i + 1));
  // The mask keeps the top three bits, pixels 8 to 10. The buffers written below start at zero and
  // are compared as whole bytes, so stray bits here would count as a difference.
  for (size_t row = 0; row < h; ++row) bits[row * 2 + 1] &= 0xE0;  // unused bits clear
  // Mirrors, the half turn and the two diagonal flips undo themselves. The quarter turns 6 and 8
  // go opposite ways, so each undoes the other.
  const int inverse[] = {0, 1, 2, 3, 4, 5, 8, 7, 6};
  for (int o = 2; o <= 8; ++o) {
    const bool swap = voq::appkit::orientationSwapsAxes(o);
    // A swapped picture is 3 wide and 11 high. Its rows would fit in one byte, but the stride
    // stays at 2 for both shapes, hence th * 2 bytes.
    const uint32_t tw = swap ? h : w, th = swap ? w : h;
    std::vector<uint8_t> once(th * 2, 0), back(2 * h, 0);
    voq::appkit::orientPixels(bits.data(), 2, w, h, 1, once.data(), 2, o);
    // Checks the first turn separately, so a failure there is not mistaken for one in the turn
    // back.
    EXPECT_NE(once, std::vector<uint8_t>(once.size(), 0)) << o;
    voq::appkit::orientPixels(once.data(), 2, tw, th, 1, back.data(), 2, inverse[o]);
    EXPECT_EQ(back, bits) << "orientation " << o;
  }
}

NSData* dataOf(const std::vector<uint8_t>& bytes) {
  return NSData::dataWithBytes_length(bytes.data(), bytes.size());
}

// A w x h buffer of 8-bit samples of the model; fill(x, y, samples) sets each pixel.
voq::imageio::PixelBuffer pixels8(int w, int h, voq::imageio::ColorModel model,
                                  const std::function<void(int, int, uint8_t*)>& fill) {
  voq::imageio::PixelBuffer px;
  // The layout has to be in place before allocate, which takes no size of its own. The result of
  // meshedLayout is dereferenced without a check, so callers must pass a size and model that it
  // accepts.
  px.layout = *voq::imageio::meshedLayout(uint32_t(w), uint32_t(h), model, false, 8);
  px.allocate();
  // Samples are one byte each, so a pixel starts at x times the samples per pixel: with RGB, pixel
  // 2 begins 6 bytes into its row.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      fill(x, y, px.row(uint32_t(y)) + size_t(x) * px.layout.samplesPerPixel);
  return px;
}

TEST_F(ImageDataTest, EXIFOrientationIsAppliedUnlessIgnored) {
  // Shown upright: 60 x 40 in quadrants, red, green / blue, white. Each file stores it
  // turned so that its orientation shows it upright.
  constexpr int kWide = 60, kHigh = 40;
  auto quadrant = [](int x, int y) {
    return y < kHigh / 2 ? (x < kWide / 2 ? kRed : kGreen) : (x < kWide / 2 ? kBlue : kWhite);
  };
  const voq::imageio::PixelBuffer upright =
      pixels8(kWide, kHigh, voq::imageio::ColorModel::RGB, [&](int x, int y, uint8_t* p) {
        const RGBA c = quadrant(x, y);
        p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b);
      });
  voq::imageio::ImageProperties best;
  // The highest quality keeps JPEG's colour errors small enough for the tolerance of 24 used
  // below.
  best.compressionFactor = 1.0;
  for (int o = 1; o <= 8; ++o) {
    objc::AutoreleasePool inner;
    // The pixels are turned first and the orientation is then written into the finished JPEG.
    // Decoding has to undo exactly what storedForOrientation did.
    const auto jpeg = voq::imageio::encodeImage(
        voq::testing::format("JPEG"), voq::testing::storedForOrientation(upright, o), best);
    ASSERT_TRUE(jpeg);
    NSData* data = dataOf(voq::testing::withExifOrientation({jpeg->begin(), jpeg->end()}, o));
    auto image = adopt(NSImage::alloc()->initWithData(data));
    ASSERT_TRUE(image) << o;
    EXPECT_TRUE(NSEqualSizes(image->size(), NSMakeSize(kWide, kHigh))) << o;
    EXPECT_EQ(repAt(image.get(), 0)->pixelsWide(), kWide) << o;
    auto stored = adopt(NSImage::alloc()->initWithDataIgnoringOrientation(data));
    ASSERT_TRUE(stored) << o;
    // With the orientation ignored, the size is that of the stored pixels: 40 x 60 for the four
    // orientations that swap the axes, 60 x 40 for the others.
    const bool swap = voq::appkit::orientationSwapsAxes(o);
    EXPECT_TRUE(
        NSEqualSizes(stored->size(), swap ? NSMakeSize(kHigh, kWide) : NSMakeSize(kWide, kHigh)))
        << o;
    Canvas canvas(kWide, kHigh);
    image->drawInRect_fromRect_operation_fraction(NSMakeRect(0, 0, kWide, kHigh), NSZeroRect,
                                                  NSCompositingOperationCopy, 1);
    // Samples fall at 5, 15, 25 and so on. The quadrants meet at x = 30 and y = 20, so no sample
    // comes closer than about 5 pixels to an edge, where JPEG blurs the colours.
    for (int y = 5; y < kHigh; y += 10)
      for (int x = 5; x < kWide; x += 10) {
        EXPECT_TRUE(near(canvas.at(x, y), quadrant(x, y), 24))
            << "orientation " << o << " at " << x << "," << y << ": " << canvas.at(x, y);
      }
  }
}

// Bits of a 1-bit bitmap that differ from another's, of the same size.
double differingShare(NSBitmapImageRep* a, NSBitmapImageRep* b) {
  // Both bitmaps must have one bit a pixel and the same dimensions, because only those of the
  // first bound the loops. They must not be empty either, as 0 / 0 would give a NaN.
  long differing = 0;
  for (NSInteger row = 0; row < a->pixelsHigh(); ++row)
    for (NSInteger x = 0; x < a->pixelsWide(); ++x) {
      auto bit = [&](NSBitmapImageRep* rep) {
        // The leftmost pixel is the highest bit of its byte: x = 10 is in byte 1, shifted down by
        // 7 - 2 = 5. Rows are found through bytesPerRow because they may be padded.
        return (rep->bitmapData()[row * rep->bytesPerRow() + x / 8] >> (7 - x % 8)) & 1;
      };
      differing += bit(a) != bit(b);
    }
  return double(differing) / double(a->pixelsWide() * a->pixelsHigh());
}

TEST_F(ImageDataTest, OrientationTurnsOneBitTIFFs) {
  // An F, 48 x 40, black on white: no turn or mirror leaves it as it is. Each file
  // stores it turned so that its orientation shows it upright.
  using voq::imageio::ColorModel;
  constexpr int kWide = 48, kHigh = 40;
  const voq::imageio::PixelBuffer f8 =
      pixels8(kWide, kHigh, ColorModel::Gray, [](int x, int y, uint8_t* p) {
        // The stem is 8 wide, the top bar 6 high across the full width, and the middle bar covers
        // rows 18 to 23 as far as x = 29.
        const bool ink = x < 8 || y < 6 || (y >= 18 && y < 24 && x < 30);
        *p = ink ? 0 : 255;
      });
  auto fileFor = [&](int o) {
    // The turn is done on whole bytes and the picture is packed to one bit afterwards. It holds
    // nothing but 0 and 255, so packing has no greys to round.
    voq::imageio::PixelBuffer stored8 = voq::testing::storedForOrientation(f8, o);
    auto bits = voq::imageio::convertPixels(
        stored8, *voq::imageio::meshedLayout(stored8.layout.width, stored8.layout.height,
                                             ColorModel::Gray, false, 1));
    return dataOf(voq::testing::oneBitTiff(*bits, o));
  };
  objc::AutoreleasePool pool;
  // The reference is a file with orientation 1 read by the same route, not the buffer it was made
  // from. Whatever decoding does to all such files is then the same on both sides, and only the
  // turning can differ.
  auto upright = adopt(NSImage::alloc()->initWithData(fileFor(1)));
  ASSERT_TRUE(upright);
  auto* want = static_cast<NSBitmapImageRep*>(repAt(upright.get(), 0));
  // Checked here and again for each turned image: the bits are read on the assumption of one bit a
  // pixel, so a bitmap widened to 8 bits while turning would be misread.
  ASSERT_EQ(want->bitsPerPixel(), 1);
  ASSERT_EQ(want->pixelsWide(), kWide);
  for (int o = 2; o <= 8; ++o) {
    objc::AutoreleasePool inner;
    NSData* data = fileFor(o);
    auto image = adopt(NSImage::alloc()->initWithData(data));
    ASSERT_TRUE(image) << o;
    auto* got = static_cast<NSBitmapImageRep*>(repAt(image.get(), 0));
    ASSERT_EQ(got->pixelsWide(), want->pixelsWide()) << o;
    ASSERT_EQ(got->pixelsHigh(), want->pixelsHigh()) << o;
    ASSERT_EQ(got->bitsPerPixel(), 1) << o;
    EXPECT_EQ(differingShare(got, want), 0) << "orientation " << o;
    // A control: without the turn the picture must be visibly wrong, or the zero above would prove
    // nothing. More than 2% of 1920 pixels means at least 39. Swapped orientations are left out
    // because their stored size is 40 x 48, which cannot be compared bit by bit.
    if (!voq::appkit::orientationSwapsAxes(o)) {
      auto stored = adopt(NSImage::alloc()->initWithDataIgnoringOrientation(data));
      EXPECT_GT(differingShare(static_cast<NSBitmapImageRep*>(repAt(stored.get(), 0)), want), 0.02)
          << "orientation " << o;
    }
  }
}

TEST_F(ImageDataTest, ThePasteboardGivesImagesOfTheTypesListed) {
  objc::AutoreleasePool pool;
  NSPasteboard* board =
      NSPasteboard::pasteboardWithName(NSString::stringWithUTF8String("voq nsimage test"));
  // A board is found by its name and may already hold something, so it is emptied before the first
  // check.
  board->clearContents();
  EXPECT_FALSE(NSImage::canInitWithPasteboard(board));
  EXPECT_EQ(NSImage::alloc()->initWithPasteboard(board), nullptr);
  board->setString_forType(NSString::stringWithUTF8String("words"), NSPasteboardTypeString);
  EXPECT_FALSE(NSImage::canInitWithPasteboard(board));

  auto rep = adopt(pattern());
  // Added without clearing, after the string. The image has to be found on a board that was also
  // given a type that is no image.
  board->setData_forType(
      rep->representationUsingType_properties(NSBitmapImageFileTypePNG, NSDictionary::dictionary()),
      NSPasteboardTypePNG);
  EXPECT_TRUE(NSImage::canInitWithPasteboard(board));
  auto fromPNG = adopt(NSImage::alloc()->initWithPasteboard(board));
  ASSERT_TRUE(fromPNG);
  EXPECT_TRUE(NSEqualSizes(fromPNG->size(), NSMakeSize(kPatternWide, kPatternHigh)));

  board->clearContents();
  // The folder has to outlive the reading below, because the board will carry only the file's
  // address and not its contents.
  voq::test::TempFolder folder;
  const std::string file = folder.file(
      "pattern.png",
      bytesOf(rep->representationUsingType_properties(NSBitmapImageFileTypePNG, nullptr)));
  NSURL* url = NSURL::fileURLWithPath(NSString::stringWithUTF8String(file.c_str()));
  // With the PNG data cleared away, the URL is the only way to the image, so initWithPasteboard
  // has to open the file itself.
  board->setString_forType(url->absoluteString(), NSPasteboardTypeFileURL);
  EXPECT_TRUE(NSImage::canInitWithPasteboard(board));
  auto fromFile = adopt(NSImage::alloc()->initWithPasteboard(board));
  ASSERT_TRUE(fromFile);
  EXPECT_TRUE(NSEqualSizes(fromFile->size(), NSMakeSize(kPatternWide, kPatternHigh)));
  board->clearContents();
  // A null pasteboard gives null, like the null data, path and URL in the tests above.
  EXPECT_EQ(NSImage::alloc()->initWithPasteboard(nullptr), nullptr);
}

TEST_F(ImageDataTest, TypeListsNameWhatDecodes) {
  objc::AutoreleasePool pool;
  // An exact, case-sensitive search. The cast is unchecked and relies on the lists holding nothing
  // but strings, which the end of this test checks for the file types.
  auto contains = [](NSArray* list, const char* text) {
    for (id item : *list)
      if (static_cast<NSString*>(item)->isEqualToString(NSString::stringWithUTF8String(text)))
        return true;
    return false;
  };
  // Both lists have to name each decodable format, including both spellings of the TIFF and JPEG
  // extensions.
  for (NSArray* list : {NSImage::imageFileTypes(), NSImage::imageUnfilteredFileTypes()})
    for (const char* ext : {"png", "tiff", "tif", "jpg", "jpeg", "gif", "bmp"})
      EXPECT_TRUE(contains(list, ext)) << ext;
  for (NSArray* list : {NSImage::imageTypes(), NSImage::imageUnfilteredTypes()})
    for (const char* uti :
         {"public.png", "public.tiff", "public.jpeg", "com.compuserve.gif", "com.microsoft.bmp"})
      EXPECT_TRUE(contains(list, uti)) << uti;
  for (NSArray* list :
       {NSImage::imagePasteboardTypes(), NSImage::imageUnfilteredPasteboardTypes()}) {
    EXPECT_TRUE(contains(list, "public.tiff"));
    // TIFF is listed under its older pasteboard name as well as its type identifier, so data
    // offered under either name is recognised.
    EXPECT_TRUE(contains(list, "NeXT TIFF v4.0 pasteboard type"));
    EXPECT_TRUE(contains(list, "public.png"));
  }
  for (id item : *NSImage::imageFileTypes())
    EXPECT_TRUE(item->isKindOfClass(NSString::classObject()));
}

}  // namespace
