// NSBitmapImageRep and NSImageRep as the plug-in uses them: sample layouts accepted
// and refused, decoding through the class registry, encoding with properties,
// CGImage in and out, pixel access and drawing. Each test checks that every object
// it made is gone afterwards.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <cstring>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_color.h"
#include "appkit/ns_color_space.h"
#include "appkit/ns_graphics_context.h"
#include "appkit/ns_image.h"
#include "foundation/ns_array.h"
#include "foundation/ns_data.h"
#include "foundation/ns_dictionary.h"
#include "foundation/ns_number.h"
#include "foundation/ns_string.h"
#include "imageio/codec.h"
#include "imageio/pixel_convert.h"
#include "imageio/tiff_codec.h"
#include "objc/objc.h"
#include "oracle.h"
#include "support/books.h"
#include "test_files.h"
#include "test_images.h"

namespace voq::testing {
namespace {

using imageio::ColorModel;

using BitmapRepTest = voq::test::BooksTest;

NSData* dataOf(const std::vector<uint8_t>& bytes) {
  return NSData::dataWithBytes_length(bytes.data(), bytes.size());
}

// The file of the format that the codecs write of the pixels.
std::vector<uint8_t> fileOf(const char* format, const imageio::PixelBuffer& px,
                            const imageio::ImageProperties& props = {}) {
  // The namespace is spelled out because the parameter `format` hides the function of that name.
  // If encoding fails, the result is an empty vector, so the failure shows up in the test that
  // uses the bytes.
  auto encoded = imageio::encodeImage(voq::testing::format(format), px, props);
  return encoded ? std::vector<uint8_t>(encoded->begin(), encoded->end()) : std::vector<uint8_t>{};
}

// The plain layout, three samples of 8 bits without alpha, for tests where the layout itself does
// not matter.
const LayoutCase kRGB8{"RGB8", ColorModel::RGB, false, 8};

NSString* str(const char* s) { return NSString::stringWithUTF8String(s); }

// Wraps the long initializer. A row or pixel size of 0 asks the rep to compute it, and null planes
// ask it to allocate the samples. The result is null when the combination is refused, which the
// table test depends on.
NSBitmapImageRep* makeRep(NSInteger w, NSInteger h, NSInteger bps, NSInteger spp, bool alpha,
                          const char* space, NSUInteger format = 0, NSInteger rowBytes = 0,
                          NSInteger pixelBits = 0, bool planar = false,
                          unsigned char** planes = nullptr) {
  NSBitmapImageRep* rep =
      NSBitmapImageRep::alloc()
          ->initWithBitmapDataPlanes_pixelsWide_pixelsHigh_bitsPerSample_samplesPerPixel_hasAlpha_isPlanar_colorSpaceName_bitmapFormat_bytesPerRow_bitsPerPixel(
              planes, w, h, bps, spp, alpha, planar, str(space), format, rowBytes, pixelBits);
  // The current pool takes over the reference, so callers do not release the rep and need a pool
  // that outlives their use of it.
  return rep ? static_cast<NSBitmapImageRep*>(rep->autorelease()) : nullptr;
}

// One row of the table: the arguments for makeRep, then the expected outcome. The two want fields
// are compared only when `accepted` is true, so refused rows leave them at 0.
struct PlanesCase {
  const char* name;
  NSInteger w, h, bps, spp;
  bool alpha, planar;
  const char* space;
  NSUInteger format;
  NSInteger rowBytes, pixelBits;
  bool accepted;
  NSInteger wantRowBytes, wantPixelBits;
};

// Each row of the table runs as a test of its own, with its own fixture, so an object left over is
// blamed on the row that made it.
class PlanesTest : public BitmapRepTest, public ::testing::WithParamInterface<PlanesCase> {};

TEST_P(PlanesTest, AcceptsWhatAppKitAcceptsAndComputesTheRest) {
  // The pool ends with the test body and gives up its objects before the fixture is torn down;
  // without that, autoreleased reps could still be alive when the leftovers are counted.
  objc::AutoreleasePool pool;
  const PlanesCase& c = GetParam();
  NSBitmapImageRep* rep = makeRep(c.w, c.h, c.bps, c.spp, c.alpha, c.space, c.format, c.rowBytes,
                                  c.pixelBits, c.planar);
  // Checks both directions: a good layout that is refused fails here, and so does a bad one that
  // is accepted.
  ASSERT_EQ(rep != nullptr, c.accepted);
  if (!rep) return;
  EXPECT_EQ(rep->bytesPerRow(), c.wantRowBytes);
  EXPECT_EQ(rep->bitsPerPixel(), c.wantPixelBits);
  EXPECT_EQ(rep->samplesPerPixel(), c.spp);
  // Planar data has one plane per sample, so PlanarRGB reports 3; interleaved data reports 1
  // whatever its sample count.
  EXPECT_EQ(rep->numberOfPlanes(), c.planar ? c.spp : 1);
  // One plane is rows times height: RGB8Padded has 20 bytes a row and 3 rows, so 60 bytes. For
  // planar data this is the size of a single plane, not of the whole picture.
  EXPECT_EQ(rep->bytesPerPlane(), c.wantRowBytes * c.h);
  // Just the two lowest bits are reported back, and only with alpha. ARGBNonpremultiplied passes 3
  // and reads 3, while RGBA16Little passes 256 and reads 0.
  EXPECT_EQ(rep->bitmapFormat(), c.format & 3 & (c.alpha ? 3 : 0));
  EXPECT_EQ(rep->pixelsWide(), c.w);
  // With no resolution given, one pixel is one point.
  EXPECT_TRUE(NSEqualSizes(rep->size(), NSMakeSize(float(c.w), float(c.h))));
  EXPECT_EQ(rep->hasAlpha(), c.alpha);
  EXPECT_EQ(rep->isOpaque(), !c.alpha);
  EXPECT_TRUE(rep->colorSpaceName()->isEqualToString(str(c.space)));
  // The rep allocated zeroed samples.
  for (NSInteger i = 0; i < rep->bytesPerPlane(); ++i) ASSERT_EQ(rep->bitmapData()[i], 0);
}

constexpr const char* RGB = "NSCalibratedRGBColorSpace";
constexpr const char* DRGB = "NSDeviceRGBColorSpace";
constexpr const char* W = "NSCalibratedWhiteColorSpace";
constexpr const char* DW = "NSDeviceWhiteColorSpace";
constexpr const char* CMYK = "NSDeviceCMYKColorSpace";

// Row bytes are width times pixel bits, rounded up to whole bytes: Gray1 needs 9 bits, so 2 bytes;
// Gray2 18 bits, so 3; RGB4In16 80 bits, so 10. Planar rows count one sample: PlanarRGBA1 needs 7
// bits, so 1 byte. Among the refused, RowTooShort offers 23 bytes where 8 pixels of 24 bits need
// 24, PixelTooSmall offers 16 bits for three 8-bit samples, and Huge would take 2^42 bytes, which
// must be turned down and not attempted.
INSTANTIATE_TEST_SUITE_P(
    Table, PlanesTest,
    ::testing::Values(
        PlanesCase{"RGBA8", 8, 8, 8, 4, true, false, RGB, 0, 0, 0, true, 32, 32},
        PlanesCase{"RGB8", 5, 3, 8, 3, false, false, DRGB, 0, 0, 0, true, 15, 24},
        PlanesCase{"RGB8Padded", 5, 3, 8, 3, false, false, RGB, 0, 0, 32, true, 20, 32},
        PlanesCase{"RGB8WideRows", 5, 3, 8, 3, false, false, RGB, 0, 64, 0, true, 64, 24},
        PlanesCase{"RGB4In16", 5, 3, 4, 3, false, false, RGB, 0, 0, 16, true, 10, 16},
        PlanesCase{"Gray1", 9, 2, 1, 1, false, false, W, 0, 0, 0, true, 2, 1},
        PlanesCase{"Gray2", 9, 2, 2, 1, false, false, DW, 0, 0, 0, true, 3, 2},
        PlanesCase{"GrayA16", 3, 3, 16, 2, true, false, W, 0, 0, 0, true, 12, 32},
        PlanesCase{"ARGBNonpremultiplied", 4, 4, 8, 4, true, false, RGB, 3, 0, 0, true, 16, 32},
        PlanesCase{"CMYK8", 4, 4, 8, 4, false, false, CMYK, 0, 0, 0, true, 16, 32},
        PlanesCase{"CMYKA8", 4, 4, 8, 5, true, false, CMYK, 0, 0, 0, true, 20, 40},
        PlanesCase{"RGBA16Little", 4, 4, 16, 4, true, false, RGB, 256, 0, 0, true, 32, 64},
        PlanesCase{"PlanarRGB", 7, 2, 8, 3, false, true, RGB, 0, 0, 0, true, 7, 8},
        PlanesCase{"PlanarRGBA1", 7, 2, 1, 4, true, true, RGB, 0, 0, 0, true, 1, 1},
        PlanesCase{"ZeroWidth", 0, 8, 8, 4, true, false, RGB, 0, 0, 0, false, 0, 0},
        PlanesCase{"NegativeHeight", 8, -1, 8, 4, true, false, RGB, 0, 0, 0, false, 0, 0},
        PlanesCase{"TwelveBits", 8, 8, 12, 3, false, false, RGB, 0, 0, 0, false, 0, 0},
        PlanesCase{"ThreeBits", 8, 8, 3, 3, false, false, RGB, 0, 0, 0, false, 0, 0},
        PlanesCase{"AlphaWithoutSample", 8, 8, 8, 3, true, false, RGB, 0, 0, 0, false, 0, 0},
        PlanesCase{"SampleWithoutAlpha", 8, 8, 8, 4, false, false, RGB, 0, 0, 0, false, 0, 0},
        PlanesCase{"GreyWithThree", 8, 8, 8, 3, false, false, W, 0, 0, 0, false, 0, 0},
        PlanesCase{"SixSamples", 8, 8, 8, 6, true, false, CMYK, 0, 0, 0, false, 0, 0},
        PlanesCase{"UnknownSpace", 8, 8, 8, 3, false, false, "NSPatternColorSpace", 0, 0, 0, false,
                   0, 0},
        PlanesCase{"RowTooShort", 8, 8, 8, 3, false, false, RGB, 0, 23, 0, false, 0, 0},
        PlanesCase{"PixelTooSmall", 8, 8, 8, 3, false, false, RGB, 0, 0, 16, false, 0, 0},
        PlanesCase{"PlanarPadded", 8, 8, 8, 3, false, true, RGB, 0, 0, 16, false, 0, 0},
        PlanesCase{"FloatSamples", 8, 8, 8, 3, false, false, RGB, 4, 0, 0, false, 0, 0},
        PlanesCase{"AlphaFirstWithoutAlpha", 8, 8, 8, 3, false, false, RGB, 1, 0, 0, false, 0, 0},
        PlanesCase{"BigEndianSamples", 8, 8, 16, 3, false, false, RGB, 1024, 0, 0, false, 0, 0},
        PlanesCase{"Huge", 1 << 20, 1 << 20, 8, 4, true, false, RGB, 0, 0, 0, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BitmapRepTest, CallerPlanesAreReferencedNotCopied) {
  objc::AutoreleasePool pool;
  std::vector<unsigned char> r(6, 1), g(6, 2), b(6, 3);
  // Five slots, enough for CMYK with alpha; the unused ones are null. Each plane holds 3 x 2
  // samples of one byte, 6 in all.
  unsigned char* planes[5] = {r.data(), g.data(), b.data(), nullptr, nullptr};
  NSBitmapImageRep* rep = makeRep(3, 2, 8, 3, false, RGB, 0, 0, 0, true, planes);
  ASSERT_TRUE(rep);
  // Equal pointers, not just equal contents, are what rules out a copy.
  EXPECT_EQ(rep->bitmapData(), r.data());
  // Left uninitialised on purpose of the check below: the null expected in got[3] can only be
  // relied on if the call writes the unused slots too.
  unsigned char* got[5];
  rep->getBitmapDataPlanes(got);
  EXPECT_EQ(got[1], g.data());
  EXPECT_EQ(got[2], b.data());
  EXPECT_EQ(got[3], nullptr);
  // Separate planes still encode (gathered on the way).
  NSData* png = rep->representationUsingType_properties(NSPNGFileType, nullptr);
  ASSERT_TRUE(png);
  NSBitmapImageRep* back = NSBitmapImageRep::imageRepWithData(png);
  ASSERT_TRUE(back);
  NSUInteger px[5];
  // Column 2 of row 1 is the last pixel, at offset 1 * 3 + 2 = 5 in each plane, the same byte that
  // is changed through r[5] further down.
  back->getPixel_atX_y(px, 2, 1);
  EXPECT_EQ(px[0], 1u);
  EXPECT_EQ(px[1], 2u);
  EXPECT_EQ(px[2], 3u);
  // The caller's memory is what the rep shows.
  r[5] = 200;
  rep->getPixel_atX_y(px, 2, 1);
  EXPECT_EQ(px[0], 200u);
}

TEST_F(BitmapRepTest, DecodesThroughTheRegistryAtTheFilesResolution) {
  objc::AutoreleasePool pool;
  imageio::ImageProperties perMetre;
  // 25.4 dots per inch is one pixel per millimetre. The size in points follows from it: 32 * 72 /
  // 25.4 is about 90.7, while the pixel count stays 32.
  perMetre.dpiX = perMetre.dpiY = 25.4;  // 1000 pixels per metre
  NSData* png = dataOf(fileOf("PNG", makeImage(kRGB8, 32, 32, 1), perMetre));
  EXPECT_TRUE(NSImageRep::canInitWithData(png));
  // The registry has to pick the class from the bytes alone, as no type or file name is passed.
  EXPECT_EQ(NSImageRep::imageRepClassForData(png), NSBitmapImageRep::classObject());
  NSImageRep* rep = NSImageRep::imageRepWithData(png);
  ASSERT_TRUE(rep);
  EXPECT_TRUE(rep->isKindOfClass(NSBitmapImageRep::classObject()));
  EXPECT_EQ(rep->pixelsWide(), 32);
  EXPECT_NEAR(rep->size().width, 32 * 72 / 25.4, 0.01);
  NSBitmapImageRep* jpeg = NSBitmapImageRep::imageRepWithData(
      dataOf(withExifOrientation(fileOf("JPEG", makeImage(kRGB8, 128, 96, 1)), 6)));
  ASSERT_TRUE(jpeg);
  // The rep reports the orientation but does not apply it: after a turn the size would be 96 x
  // 128.
  EXPECT_EQ(jpeg->fileOrientation(), 6);
  EXPECT_TRUE(jpeg->colorSpaceName()->isEqualToString(str(RGB)));
  EXPECT_TRUE(NSEqualSizes(jpeg->size(), NSMakeSize(128, 96)));  // as stored

  // Eight bytes that begin no bitmap format; the length leaves out the literal's closing zero.
  NSData* pdf = NSData::dataWithBytes_length("%PDF-1.4", 8);
  EXPECT_FALSE(NSBitmapImageRep::canInitWithData(pdf));
  EXPECT_FALSE(NSBitmapImageRep::imageRepWithData(pdf));
  EXPECT_FALSE(NSBitmapImageRep::imageRepWithData(nullptr));
  // The plural call answers with an empty array and not with null, so its count can be read
  // without a check.
  EXPECT_EQ(NSBitmapImageRep::imageRepsWithData(pdf)->count(), 0u);
  std::vector<uint8_t> badDepth = fileOf("PNG", makeImage(kRGB8, 4, 4, 1));
  // Offset 24 is the 8-byte signature, the chunk's length and type (4 each), then width and height
  // (4 each). A depth of 0 is not valid in PNG, so a file that starts like a good one must still
  // be refused.
  badDepth[24] = 0;  // IHDR's bit depth
  EXPECT_FALSE(NSBitmapImageRep::imageRepWithData(dataOf(badDepth)));
  NSArray* types = NSImageRep::imageUnfilteredFileTypes();
  EXPECT_TRUE(types->containsObject(str("png")));
  EXPECT_TRUE(types->containsObject(str("tiff")));
  EXPECT_TRUE(NSImageRep::imageUnfilteredTypes()->containsObject(str("public.jpeg")));
  // The lookup ignores case: upper-case "JPG" finds the class.
  EXPECT_EQ(NSImageRep::imageRepClassForFileType(str("JPG")), NSBitmapImageRep::classObject());
}

TEST_F(BitmapRepTest, EveryPageAndEveryFrame) {
  objc::AutoreleasePool pool;
  imageio::PixelBuffer a = makeImage(kRGB8, 3, 2, 1), b = makeImage(kRGB8, 4, 4, 2);
  // The pages point to the buffers, so `a` and `b` must stay alive until encodeTIFF has returned.
  // Using `a` twice around a page of another size shows that pages are neither merged nor required
  // to match.
  std::vector<imageio::TiffPage> pages = {{&a, {}}, {&b, {}}, {&a, {}}};
  auto tiff = imageio::encodeTIFF(pages);
  ASSERT_TRUE(tiff);
  EXPECT_EQ(
      NSBitmapImageRep::imageRepsWithData(dataOf(std::vector<uint8_t>(tiff->begin(), tiff->end())))
          ->count(),
      3u);
  NSArray* frames = NSBitmapImageRep::imageRepsWithData(dataOf(threeFrameGif(DISPOSE_DO_NOT)));
  ASSERT_EQ(frames->count(), 3u);
  auto* last = static_cast<NSBitmapImageRep*>(frames->lastObject());
  // Each rep of the plural call keeps the index of its own frame, counted from 0, so the last of
  // three says 2.
  EXPECT_EQ(static_cast<NSNumber*>(last->valueForProperty(NSImageCurrentFrame))->integerValue(), 2);
}

TEST_F(BitmapRepTest, CurrentFrameSelectsTheFrame) {
  objc::AutoreleasePool pool;
  // With this disposal the canvas goes back to what it was before the frame, so a frame's pixels
  // depend on how the earlier ones were handled, which makes jumping between frames worth testing.
  NSData* gif = dataOf(threeFrameGif(DISPOSE_PREVIOUS));
  NSBitmapImageRep* rep = NSBitmapImageRep::imageRepWithData(gif);
  ASSERT_TRUE(rep);
  EXPECT_EQ(static_cast<NSNumber*>(rep->valueForProperty(NSImageFrameCount))->integerValue(), 3);
  EXPECT_EQ(static_cast<NSNumber*>(rep->valueForProperty(NSImageCurrentFrame))->integerValue(), 0);
  NSArray* frames = NSBitmapImageRep::imageRepsWithData(gif);
  // Out of order on purpose: to the end, back to the start, then on by one. The switch must give
  // the right picture whichever frame was shown before.
  for (NSInteger i : {2, 0, 1}) {
    rep->setProperty_withValue(NSImageCurrentFrame, NSNumber::numberWithInteger(i));
    EXPECT_EQ(static_cast<NSNumber*>(rep->valueForProperty(NSImageCurrentFrame))->integerValue(),
              i);
    auto* frame = static_cast<NSBitmapImageRep*>(frames->objectAtIndex(NSUInteger(i)));
    // Compares the whole plane with the rep made for that frame alone, so pixels left behind by
    // the previously shown frame would be noticed.
    EXPECT_EQ(std::memcmp(rep->bitmapData(), frame->bitmapData(), size_t(rep->bytesPerPlane())), 0)
        << i;
  }
  // Three frames have the indexes 0 to 2. A number outside them changes nothing, so the frame is
  // still 1, where the loop ended.
  rep->setProperty_withValue(NSImageCurrentFrame, NSNumber::numberWithInteger(99));  // ignored
  EXPECT_EQ(static_cast<NSNumber*>(rep->valueForProperty(NSImageCurrentFrame))->integerValue(), 1);
}

TEST_F(BitmapRepTest, PropertiesReadAndSet) {
  objc::AutoreleasePool pool;
  imageio::ImageProperties gamma;
  gamma.gamma = 0.7;
  NSBitmapImageRep* png = NSBitmapImageRep::imageRepWithData(
      dataOf(fileOf("PNG", makeImage({"Gray16", ColorModel::Gray, false, 16}, 5, 5, 1), gamma)));
  ASSERT_TRUE(png);
  // PNG keeps gamma as a whole number of hundred-thousandths, which is the tolerance allowed here.
  EXPECT_NEAR(static_cast<NSNumber*>(png->valueForProperty(NSImageGamma))->floatValue(), 0.7f,
              1e-5);
  // A property that the file does not have is null, not a number with a default value; a null key
  // gives null as well.
  EXPECT_FALSE(png->valueForProperty(NSImageCompressionFactor));
  EXPECT_FALSE(png->valueForProperty(nullptr));
  // One JPEG carries both the EXIF text and the colour profile, so the two kinds of metadata are
  // read back from the same file.
  imageio::ImageProperties camera;
  camera.exif = imageio::ExifDictionary{
      {"DateTimeOriginal", imageio::ExifValue{std::string("2008:05:30 15:56:01")}}};
  camera.iccProfile = makeIccProfile("RGB ");
  NSBitmapImageRep* jpeg =
      NSBitmapImageRep::imageRepWithData(dataOf(fileOf("JPEG", makeImage(kRGB8, 8, 8, 1), camera)));
  ASSERT_TRUE(jpeg);
  id exif = jpeg->valueForProperty(NSImageEXIFData);
  // The class is checked before the cast, because static_cast would not notice an object of
  // another kind.
  ASSERT_TRUE(exif && exif->isKindOfClass(NSDictionary::classObject()));
  id date = static_cast<NSDictionary*>(exif)->objectForKey(str("DateTimeOriginal"));
  ASSERT_TRUE(date);
  EXPECT_TRUE(static_cast<NSString*>(date)->isEqualToString(str("2008:05:30 15:56:01")));
  EXPECT_TRUE(
      jpeg->valueForProperty(NSImageColorSyncProfileData)->isKindOfClass(NSData::classObject()));
  // A baseline JPEG answers this with a number that says false; a null here would not do, as it is
  // used without a check.
  EXPECT_EQ(static_cast<NSNumber*>(jpeg->valueForProperty(NSImageProgressive))->boolValue(), false);
  imageio::ImageProperties deflate;
  deflate.tiffCompression = 8;
  NSBitmapImageRep* tiff = NSBitmapImageRep::imageRepWithData(
      dataOf(fileOf("TIFF", makeImage(kRGB8, 8, 8, 1), deflate)));
  // The value set in the encoder's properties must come back unchanged as the rep's compression
  // method.
  EXPECT_EQ(
      static_cast<NSNumber*>(tiff->valueForProperty(NSImageCompressionMethod))->integerValue(), 8);
  NSBitmapImageRep* gif =
      NSBitmapImageRep::imageRepWithData(dataOf(threeFrameGif(DISPOSE_DO_NOT, 10)));
  // The loop count handed to threeFrameGif above.
  EXPECT_EQ(static_cast<NSNumber*>(gif->valueForProperty(NSImageLoopCount))->integerValue(), 10);
  EXPECT_NEAR(
      static_cast<NSNumber*>(gif->valueForProperty(NSImageCurrentFrameDuration))->floatValue(),
      0.1f, 1e-6);
  EXPECT_TRUE(gif->valueForProperty(NSImageRGBColorTable)->isKindOfClass(NSData::classObject()));

  // The PNG was written without this property, so the value read next can only come from the call.
  png->setProperty_withValue(NSImageInterlaced, NSNumber::numberWithBool(true));
  EXPECT_TRUE(static_cast<NSNumber*>(png->valueForProperty(NSImageInterlaced))->boolValue());
  // Setting null removes the property: it then reads as null, not as false.
  png->setProperty_withValue(NSImageInterlaced, nullptr);
  EXPECT_FALSE(png->valueForProperty(NSImageInterlaced));
  // These two constants hold their own names as text, so code that looks a property up by its
  // literal name finds the same key.
  EXPECT_TRUE(NSImageCompressionFactor->isEqualToString(str("NSImageCompressionFactor")));
  EXPECT_TRUE(
      NSImageFallbackBackgroundColor->isEqualToString(str("NSImageFallbackBackgroundColor")));
}

// EXIF text in Latin-1, as many cameras write it: the image loads (as a rep, several
// reps and an NSImage), its text reads as UTF-8, and every object made is given back.
TEST_F(BitmapRepTest, ExifTextThatIsNotUtf8NeitherStopsNorLeaks) {
  objc::AutoreleasePool pool;
  imageio::ImageProperties latin1;
  // 0xFC is a u with umlaut and 0xB0 the degree sign in Latin-1, but neither byte can stand alone
  // in UTF-8, so a plain conversion of these strings would fail.
  latin1.exif = imageio::ExifDictionary{
      {"LensModel", imageio::ExifValue{std::string("Objektiv f\xFCr Nahaufnahmen")}},
      {"DateTimeOriginal", imageio::ExifValue{std::string("2008:05:30 15:56:01\xB0")}}};
  NSData* data = dataOf(fileOf("JPEG", makeImage(kRGB8, 64, 48, 1), latin1));
  // Gives null at the first step that does not fit: no rep, no EXIF, not a dictionary, no lens,
  // not a string. The single rep is asserted through it first, before its text is compared.
  auto lensOf = [](NSBitmapImageRep* rep) -> NSString* {
    id exif = rep ? rep->valueForProperty(NSImageEXIFData) : nullptr;
    if (!exif || !exif->isKindOfClass(NSDictionary::classObject())) return nullptr;
    id lens = static_cast<NSDictionary*>(exif)->objectForKey(str("LensModel"));
    return lens && lens->isKindOfClass(NSString::classObject()) ? static_cast<NSString*>(lens)
                                                                : nullptr;
  };
  // In UTF-8 the one byte FC becomes the two bytes C3 BC. The r ends the escape because it is no
  // hex digit; a letter from a to f in its place would be read as part of the number.
  NSString* want = str("Objektiv f\xC3\xBCr Nahaufnahmen");
  NSBitmapImageRep* rep = NSBitmapImageRep::imageRepWithData(data);
  ASSERT_TRUE(rep);
  ASSERT_TRUE(lensOf(rep));
  EXPECT_TRUE(lensOf(rep)->isEqualToString(want));
  NSArray* reps = NSBitmapImageRep::imageRepsWithData(data);
  ASSERT_EQ(reps->count(), 1u);
  EXPECT_TRUE(
      lensOf(static_cast<NSBitmapImageRep*>(reps->objectAtIndex(0)))->isEqualToString(want));
  // The third way in, through NSImage, must keep the metadata on the representation it makes.
  NSImage* image = NSImage::alloc()->initWithData(data);
  ASSERT_TRUE(image);
  auto* first = static_cast<NSBitmapImageRep*>(image->representations()->objectAtIndex(0));
  EXPECT_TRUE(lensOf(first)->isEqualToString(want));
  EXPECT_EQ(first->pixelsWide(), 64);
  // Made by alloc and init, so the pool does not cover it and the test releases it.
  image->release();
}

TEST_F(BitmapRepTest, EncodesEveryTypeAndHonoursProperties) {
  objc::AutoreleasePool pool;
  NSBitmapImageRep* rep =
      NSBitmapImageRep::imageRepWithData(dataOf(fileOf("PNG", makeImage(kRGB8, 128, 128, 1))));
  ASSERT_TRUE(rep);
  for (NSBitmapImageFileType type :
       {NSTIFFFileType, NSBMPFileType, NSGIFFileType, NSJPEGFileType, NSPNGFileType}) {
    // An empty dictionary, as opposed to null, must leave the encoder at its defaults.
    NSData* data = rep->representationUsingType_properties(type, NSDictionary::dictionary());
    ASSERT_TRUE(data) << type;
    NSBitmapImageRep* back = NSBitmapImageRep::imageRepWithData(data);
    ASSERT_TRUE(back) << type;
    EXPECT_EQ(back->pixelsWide(), 128);
    // These three keep 8-bit RGB exactly, so no difference is allowed. GIF cuts the colours down
    // to a palette and JPEG is lossy, so for them the width has to do.
    if (type == NSTIFFFileType || type == NSBMPFileType || type == NSPNGFileType) {
      Diff d = compare(toRgba(back->pixelView(), 8, true), toRgba(rep->pixelView(), 8, true));
      EXPECT_EQ(d.maxDiff, 0u) << type << ": " << d.describe();
    }
  }
  EXPECT_FALSE(rep->representationUsingType_properties(NSJPEG2000FileType, nullptr));
  // A value that names no file type gives null instead of data in some fallback format.
  EXPECT_FALSE(
      rep->representationUsingType_properties(static_cast<NSBitmapImageFileType>(77), nullptr));

  // Returns the size of the JPEG in bytes. Comparing two sizes shows that the factor reaches the
  // encoder without tying the test to exact numbers.
  auto jpegOfFactor = [&](float f) {
    NSDictionary* d = NSDictionary::dictionaryWithObject_forKey(NSNumber::numberWithFloat(f),
                                                                NSImageCompressionFactor);
    return rep->representationUsingType_properties(NSJPEGFileType, d)->length();
  };
  EXPECT_LT(jpegOfFactor(0.2f), jpegOfFactor(0.9f));
  // Interlacing, like progressive JPEG below, does not show in the decoded pixels, so the file is
  // read again and asked for the property.
  NSDictionary* interlaced =
      NSDictionary::dictionaryWithObject_forKey(NSNumber::numberWithBool(true), NSImageInterlaced);
  NSBitmapImageRep* adam7 = NSBitmapImageRep::imageRepWithData(
      rep->representationUsingType_properties(NSPNGFileType, interlaced));
  EXPECT_TRUE(static_cast<NSNumber*>(adam7->valueForProperty(NSImageInterlaced))->boolValue());
  NSDictionary* progressive =
      NSDictionary::dictionaryWithObject_forKey(NSNumber::numberWithBool(true), NSImageProgressive);
  NSBitmapImageRep* prog = NSBitmapImageRep::imageRepWithData(
      rep->representationUsingType_properties(NSJPEGFileType, progressive));
  EXPECT_TRUE(static_cast<NSNumber*>(prog->valueForProperty(NSImageProgressive))->boolValue());
  // The JPEG's own EXIF goes back out with it.
  imageio::ImageProperties exposure;
  exposure.exif = imageio::ExifDictionary{{"ExposureTime", imageio::ExifValue{1.0 / 160}}};
  NSBitmapImageRep* camera = NSBitmapImageRep::imageRepWithData(
      dataOf(fileOf("JPEG", makeImage(kRGB8, 8, 8, 1), exposure)));
  // No properties are passed, so the exposure time found afterwards can only have come from the
  // rep that was written.
  NSBitmapImageRep* again = NSBitmapImageRep::imageRepWithData(
      camera->representationUsingType_properties(NSJPEGFileType, nullptr));
  id exif = again->valueForProperty(NSImageEXIFData);
  ASSERT_TRUE(exif);
  EXPECT_TRUE(static_cast<NSDictionary*>(exif)->objectForKey(str("ExposureTime")));
}

TEST_F(BitmapRepTest, TiffCompressions) {
  objc::AutoreleasePool pool;
  NSBitmapImageRep* rgb =
      NSBitmapImageRep::imageRepWithData(dataOf(fileOf("PNG", makeImage(kRGB8, 128, 128, 1))));
  // One bit per sample, the depth that the CCITT fax compressions need; the RGB rep has to be
  // refused for them.
  NSBitmapImageRep* bilevel = makeRep(40, 10, 1, 1, false, W);
  ASSERT_TRUE(rgb && bilevel);
  // A compression and whether each of the two reps can be written with it.
  struct {
    NSTIFFCompression c;
    bool rgbOk, bilevelOk;
  } table[] = {
      {NSTIFFCompressionNone, true, true},       {NSTIFFCompressionCCITTFAX3, false, true},
      {NSTIFFCompressionCCITTFAX4, false, true}, {NSTIFFCompressionLZW, true, true},
      {NSTIFFCompressionJPEG, false, false},  // AppKit writes it no more
      {NSTIFFCompressionNEXT, false, false},     {NSTIFFCompressionPackBits, true, true},
      {NSTIFFCompressionOldJPEG, false, false},  {static_cast<NSTIFFCompression>(2), false, false}};
  for (const auto& t : table) {
    EXPECT_EQ(rgb->canBeCompressedUsing(t.c), t.rgbOk) << t.c;
    EXPECT_EQ(bilevel->canBeCompressedUsing(t.c), t.bilevelOk) << t.c;
    // The file is written even when the compression does not suit the rep, so `back` must exist
    // for each row of the table.
    NSBitmapImageRep* back = NSBitmapImageRep::imageRepWithData(
        bilevel->TIFFRepresentationUsingCompression_factor(t.c, 0.5f));
    ASSERT_TRUE(back) << t.c;
    NSInteger written =
        static_cast<NSNumber*>(back->valueForProperty(NSImageCompressionMethod))->integerValue();
    // An unsuitable compression falls back to 1, no compression: asking for JPEG on the bilevel
    // rep is not an error but gives an uncompressed file.
    EXPECT_EQ(written, t.bilevelOk ? NSInteger(t.c) : 1) << t.c;
  }
  // TIFFRepresentation keeps the stored compression.
  rgb->setCompression_factor(NSTIFFCompressionLZW, 0);
  NSBitmapImageRep* lzw = NSBitmapImageRep::imageRepWithData(rgb->TIFFRepresentation());
  // 5 is the number TIFF uses for LZW, the value of the constant set just above.
  EXPECT_EQ(static_cast<NSNumber*>(lzw->valueForProperty(NSImageCompressionMethod))->integerValue(),
            5);
  NSTIFFCompression c;
  float f;
  // Asked of the rep that was read from the file, so the compression has survived the writing and
  // the reading.
  lzw->getCompression_factor(&c, &f);
  EXPECT_EQ(c, NSTIFFCompressionLZW);
  // Several reps make a multi-page file.
  NSData* pages = NSBitmapImageRep::TIFFRepresentationOfImageRepsInArray(
      NSArray::arrayWithObjects({rgb, bilevel, lzw}));
  EXPECT_EQ(NSBitmapImageRep::imageRepsWithData(pages)->count(), 3u);
  // No reps means no file: the result is null, not a TIFF without pages.
  EXPECT_FALSE(NSBitmapImageRep::TIFFRepresentationOfImageRepsInArray(NSArray::array()));
  const NSTIFFCompression* list;
  NSInteger count;
  NSBitmapImageRep::getTIFFCompressionTypes_count(&list, &count);
  // A lower bound, so adding a compression to the list does not break the test.
  EXPECT_GE(count, 6);
}

TEST_F(BitmapRepTest, CGImageRoundTrips) {
  objc::AutoreleasePool pool;
  // Covers premultiplied alpha, alpha stored first, grey, 16-bit, CMYK and one-bit samples, since
  // each takes its own way through the conversion to a CGImage and back.
  const LayoutCase layouts[] = {
      {"RGBA8P", ColorModel::RGB, true, 8, true}, {"ARGB8", ColorModel::RGB, true, 8, false, true},
      {"Gray8", ColorModel::Gray, false, 8},      {"RGB16", ColorModel::RGB, false, 16},
      {"CMYK8", ColorModel::CMYK, false, 8},      {"Gray1", ColorModel::Gray, false, 1}};
  for (const LayoutCase& c : layouts) {
    // At one bit per pixel a width of 11 ends in the middle of a byte, so mistakes in row padding
    // would show.
    imageio::PixelBuffer px = makeImage(c, 11, 7, 5);
    imageio::ImageProperties none;
    // The data is TIFF, in spite of the variable's name; PNG has no CMYK, which one of the layouts
    // needs.
    auto png = imageio::encodeImage(format("TIFF"), px, none);
    NSBitmapImageRep* rep =
        NSBitmapImageRep::imageRepWithData(NSData::dataWithBytes_length(png->data(), png->size()));
    ASSERT_TRUE(rep) << c.name;
    CGImageRef image = rep->CGImage();
    ASSERT_TRUE(image) << c.name;
    EXPECT_EQ(CGImageGetWidth(image), 11u);
    NSBitmapImageRep* back = static_cast<NSBitmapImageRep*>(
        NSBitmapImageRep::alloc()->initWithCGImage(image)->autorelease());
    ASSERT_TRUE(back) << c.name;
    // Compared with the pixels from before the encoding, so the result covers the TIFF step as
    // well as the CGImage. It is done at 16 bits, so that the 16-bit layout is not reduced first.
    Diff d = compare(toRgba(back->pixelView(), 16, true), toRgba(px, 16, true));
    EXPECT_EQ(d.maxDiff, 0u) << c.name << ": " << d.describe();
  }
  // A null image makes the initializer return null.
  EXPECT_FALSE(NSBitmapImageRep::alloc()->initWithCGImage(nullptr));
}

TEST_F(BitmapRepTest, RetaggingKeepsPixels) {
  objc::AutoreleasePool pool;
  NSBitmapImageRep* rep = makeRep(2, 2, 8, 4, true, RGB);
  NSBitmapImageRep* device =
      rep->bitmapImageRepByRetaggingWithColorSpace(NSColorSpace::deviceRGBColorSpace());
  ASSERT_TRUE(device);
  // The name and the colour space object are two views of the same fact and must change together.
  EXPECT_TRUE(device->colorSpaceName()->isEqualToString(str(DRGB)));
  EXPECT_TRUE(device->colorSpace()->isEqual(NSColorSpace::deviceRGBColorSpace()));
  // Retagging changes how samples are read, not how many there are, so a grey space does not fit a
  // rep with red, green and blue; null is refused too.
  EXPECT_FALSE(rep->bitmapImageRepByRetaggingWithColorSpace(NSColorSpace::genericGrayColorSpace()));
  EXPECT_FALSE(rep->bitmapImageRepByRetaggingWithColorSpace(nullptr));
}

TEST_F(BitmapRepTest, ColoursAndPixels) {
  objc::AutoreleasePool pool;
  NSBitmapImageRep* rep = makeRep(3, 3, 8, 4, true, RGB);
  // Alpha 0.5 is 127.5 of 255 and is stored as 128. Full red is multiplied by the alpha, so its
  // sample becomes 128 too and not 255.
  rep->setColor_atX_y(NSColor::colorWithCalibratedRed_green_blue_alpha(1, 0, 0, 0.5f), 1, 2);
  NSUInteger px[4];
  rep->getPixel_atX_y(px, 1, 2);
  EXPECT_EQ(px[0], 128u);  // stored premultiplied
  EXPECT_EQ(px[3], 128u);
  // Reading a colour undoes the multiplication: 128 / 128 gives red 1.0 again, with alpha 128 /
  // 255, about 0.502.
  NSColor* c = rep->colorAtX_y(1, 2);
  ASSERT_TRUE(c);
  EXPECT_NEAR(c->redComponent(), 1.0, 0.01);
  EXPECT_NEAR(c->alphaComponent(), 128 / 255.0, 0.01);
  // Columns run from 0 to 2, so 3 and -1 lie outside and give null instead of reading memory next
  // to the row.
  EXPECT_FALSE(rep->colorAtX_y(3, 0));
  EXPECT_FALSE(rep->colorAtX_y(-1, 0));
  const NSUInteger set[4] = {10, 20, 30, 40};
  // Unlike setColor, this stores the samples as they are: byte 1, the green of the first pixel, is
  // 20, where multiplying by the alpha of 40 would have left about 3.
  rep->setPixel_atX_y(set, 0, 0);
  EXPECT_EQ(rep->bitmapData()[1], 20);
}

TEST_F(BitmapRepTest, DrawsIntoABitmapContext) {
  objc::AutoreleasePool pool;
  // A new rep starts with zeroed samples, so the canvas is fully transparent and a pixel that
  // nobody drew on keeps alpha 0.
  NSBitmapImageRep* canvas = makeRep(4, 4, 8, 4, true, RGB);
  NSGraphicsContext* context = NSGraphicsContext::graphicsContextWithBitmapImageRep(canvas);
  ASSERT_TRUE(context);
  NSBitmapImageRep* red = makeRep(2, 2, 8, 4, true, RGB);
  for (int i = 0; i < 4; ++i) {
    // Rows are 2 * 4 = 8 bytes without padding, so steps of 4 bytes pass through the four pixels
    // in turn. Setting bytes 0 and 3 makes them opaque red.
    unsigned char* p = red->bitmapData() + i * 4;
    p[0] = 255, p[3] = 255;
  }
  // Saved before the context is replaced, so that the restore below brings back the state without
  // a current context that the last draw() needs.
  NSGraphicsContext::classSaveGraphicsState();
  NSGraphicsContext::setCurrentContext(context);
  // Drawing counts y from the bottom while getPixel counts it from the top. The square at (2, 2)
  // therefore fills columns 2 and 3 of pixel rows 0 and 1.
  EXPECT_TRUE(red->drawAtPoint(NSMakePoint(2, 2)));  // the upper right quarter
  // An empty source rectangle stands for the whole image. At a fraction of 0.5 over a transparent
  // canvas, opaque red ends with alpha 127.5, which is why the check below allows a difference of
  // 1.
  EXPECT_TRUE(red->drawInRect_fromRect_operation_fraction_respectFlipped_hints(
      NSMakeRect(0, 0, 2, 2), NSZeroRect, NSCompositingOperationSourceOver, 0.5f, false, nullptr));
  NSGraphicsContext::classRestoreGraphicsState();
  NSUInteger px[4];
  canvas->getPixel_atX_y(px, 3, 0);  // top row, right: drawn fully
  EXPECT_EQ(px[0], 255u);
  EXPECT_EQ(px[3], 255u);
  canvas->getPixel_atX_y(px, 0, 3);  // bottom row, left: at half
  EXPECT_NEAR(double(px[3]), 128, 1);
  canvas->getPixel_atX_y(px, 0, 0);  // top left: untouched
  EXPECT_EQ(px[3], 0u);
  EXPECT_FALSE(red->draw());  // no current context
  // A non-premultiplied bitmap cannot be drawn into.
  EXPECT_FALSE(
      NSGraphicsContext::graphicsContextWithBitmapImageRep(makeRep(2, 2, 8, 4, true, RGB, 2)));
}

TEST_F(BitmapRepTest, AnswersItsSelectors) {
  objc::AutoreleasePool pool;
  NSBitmapImageRep* rep = makeRep(2, 2, 8, 3, false, RGB);
  // Selectors are spelled as in Objective-C, with colons, while the C++ methods use underscores. A
  // missing entry would not show at compile time, because the lookup goes by string.
  for (const char* sel :
       {"representationUsingType:properties:", "valueForProperty:", "setProperty:withValue:",
        "CGImage", "bitmapImageRepByRetaggingWithColorSpace:", "TIFFRepresentation",
        "canBeCompressedUsing:", "pixelsWide", "setSize:", "drawInRect:", "colorSpaceName"})
    EXPECT_TRUE(rep->respondsToSelector(sel)) << sel;
  // These belong to the class and not to its instances, so the class object is asked.
  for (const char* sel : {"imageRepWithData:", "imageRepsWithData:", "canInitWithData:",
                          "TIFFRepresentationOfImageRepsInArray:"})
    EXPECT_TRUE(NSBitmapImageRep::classObject()->respondsToSelector(sel)) << sel;
  EXPECT_TRUE(NSImageRep::classObject()->respondsToSelector("imageUnfilteredFileTypes"));
  // A copy belongs to the caller and is not in the pool, hence the release at the end.
  id copy = rep->copy();
  EXPECT_TRUE(copy->isKindOfClass(NSBitmapImageRep::classObject()));
  // The copy has sample memory of its own, so drawing into one rep does not change the other.
  EXPECT_NE(static_cast<NSBitmapImageRep*>(copy)->bitmapData(), rep->bitmapData());
  copy->release();
}

}  // namespace
}  // namespace voq::testing
