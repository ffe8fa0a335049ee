// JPEG 2000, WebP, HEIF and AVIF as AppKit shows them: in the type lists after the
// formats that were there, JPEG 2000 written by representationUsingType:properties:
// with the compression factor, a WebP animation one representation whose frames
// NSImageCurrentFrame selects, a HEIF orientation applied by NSImage, and animations
// written as GIF frame by frame (one rep, or several). Each test checks that every
// object it made is gone afterwards.
#include <gtest/gtest.h>

#include <algorithm>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_image.h"
#include "foundation/ns_array.h"
#include "foundation/ns_data.h"
#include "foundation/ns_dictionary.h"
#include "foundation/ns_number.h"
#include "foundation/ns_string.h"
#include "heif_writers.h"
#include "objc/objc.h"
#include "oracle.h"
#include "support/books.h"
#include "support/fixtures.h"
#include "test_images.h"
#include "testdata.h"

namespace voq::testing {
namespace {

using FormatsRepTest = voq::test::BooksTest;

NSString* str(const char* s) { return NSString::stringWithUTF8String(s); }

NSData* dataOf(const std::vector<uint8_t>& bytes) {
  return NSData::dataWithBytes_length(bytes.data(), bytes.size());
}

NSData* fixture(const char* name) { return dataOf(readFile(voq::test::FixturePath(name))); }

// The cast is unchecked, so this is for lists that hold nothing but strings.
std::vector<std::string> texts(NSArray* list) {
  std::vector<std::string> out;
  for (id item : *list) out.push_back(static_cast<NSString*>(item)->UTF8String());
  return out;
}

// A missing property reads as -1, which none of the expected counts or indexes equals, so the test
// fails with a number instead of calling through null.
NSInteger integerProperty(NSBitmapImageRep* rep, NSString* key) {
  id v = rep->valueForProperty(key);
  return v ? static_cast<NSNumber*>(v)->integerValue() : -1;
}
double realProperty(NSBitmapImageRep* rep, NSString* key) {
  id v = rep->valueForProperty(key);
  return v ? static_cast<NSNumber*>(v)->doubleValue() : -1;
}

TEST_F(FormatsRepTest, TypeListsNameTheNewFormatsAfterTheOthers) {
  for (NSArray* list : {NSImage::imageUnfilteredTypes(), NSImage::imageTypes()}) {
    const std::vector<std::string> types = texts(list);
    // The required relative order. Other types may stand between these, since positions are
    // compared and not the whole list.
    const std::vector<std::string> order = {
        "public.tiff", "com.microsoft.bmp", "com.compuserve.gif",   "public.jpeg",
        "public.png",  "public.jpeg-2000",  "org.webmproject.webp", "public.heic",
        "public.heif", "public.avif"};
    // Holds the position of the type found last; each following type must not come before it. If
    // WebP stood ahead of PNG, its position would be below `previous` and the check would fail.
    size_t previous = 0;
    for (const std::string& type : order) {
      auto at = std::find(types.begin(), types.end(), type);
      ASSERT_NE(at, types.end()) << type;
      EXPECT_GE(size_t(at - types.begin()), previous) << type;
      previous = size_t(at - types.begin());
    }
  }
  // These lists hold file name extensions, unlike the type identifiers checked above.
  for (NSArray* list : {NSImage::imageUnfilteredFileTypes(), NSImage::imageFileTypes()})
    for (const char* extension : {"jp2", "j2k", "webp", "heic", "heif", "avif"})
      EXPECT_TRUE(list->containsObject(str(extension))) << extension;
  for (const char* name :
       {"jp2-rgba8.jp2", "jp2-photo.j2k", "webp-lossy.webp", "heif-photo.heic", "avif-photo.avif"})
    EXPECT_EQ(NSImageRep::imageRepClassForData(fixture(name)), NSBitmapImageRep::classObject())
        << name;
}

TEST_F(FormatsRepTest, JPEG2000IsWrittenWithTheFactorAsItsRate) {
  NSBitmapImageRep* rep = NSBitmapImageRep::imageRepWithData(fixture("webp-lossy.webp"));
  ASSERT_TRUE(rep);
  // Without properties there is no compression factor, and the file must then decode to exactly
  // the same pixels, hence the difference of 0 below.
  NSData* lossless = rep->representationUsingType_properties(NSJPEG2000FileType, nullptr);
  ASSERT_TRUE(lossless);
  NSBitmapImageRep* back = NSBitmapImageRep::imageRepWithData(lossless);
  ASSERT_TRUE(back);
  EXPECT_EQ(
      compare(toRgba(back->pixelView(), 8, false), toRgba(rep->pixelView(), 8, false)).maxDiff, 0u);
  // The size of the picture uncompressed: 64 x 48 pixels of 3 bytes, 9216 in all. A factor of 0.1
  // aims at 921.6 bytes; with 5% of slack and 200 bytes on top, the file may have up to 1167.
  const double raw = 64.0 * 48 * 3;
  NSData* tenth = rep->representationUsingType_properties(
      NSJPEG2000FileType, NSDictionary::dictionaryWithObject_forKey(NSNumber::numberWithFloat(0.1f),
                                                                    NSImageCompressionFactor));
  ASSERT_TRUE(tenth);
  EXPECT_LE(double(tenth->length()), 0.1 * raw * 1.05 + 200);
  EXPECT_TRUE(NSBitmapImageRep::imageRepWithData(tenth));
}

TEST_F(FormatsRepTest, AWebPAnimationIsOneRepresentationWhoseFramesCanBeShown) {
  NSImage* image = NSImage::alloc()->initWithData(fixture("webp-anim.webp"));
  ASSERT_TRUE(image);
  ASSERT_EQ(image->representations()->count(), 1u);
  auto* rep = static_cast<NSBitmapImageRep*>(image->representations()->objectAtIndex(0));
  EXPECT_EQ(integerProperty(rep, NSImageFrameCount), 3);
  EXPECT_EQ(integerProperty(rep, NSImageLoopCount), 2);
  // The order skips ahead first and comes back to frame 0 last, so returning to an earlier frame
  // is tested as well as moving on.
  for (int frame : {1, 2, 0}) {
    SCOPED_TRACE(frame);
    rep->setProperty_withValue(NSImageCurrentFrame, NSNumber::numberWithInteger(frame));
    EXPECT_EQ(integerProperty(rep, NSImageCurrentFrame), frame);
    // Seconds, indexed by the frame number and not by the order of the loop.
    const double durations[] = {0.1, 0.25, 0.04};
    EXPECT_NEAR(realProperty(rep, NSImageCurrentFrameDuration), durations[frame], 1e-6);
    // Frames count from 0 but the reference files from 1: frame 2 is compared with
    // anim-frame3.png.
    const std::string png = "anim-frame" + std::to_string(frame + 1) + ".png";
    auto expected = stbDecode(readFile(voq::test::FixturePath(png)));
    ASSERT_TRUE(expected);
    EXPECT_EQ(compare(toRgba(rep->pixelView(), 8, false), *expected).maxDiff, 0u);
  }
  // The image came from alloc and init, so the test owns it and has to give it back; the
  // representation was only borrowed from its list.
  image->release();
}

// Both ways of writing an animation as GIF read back with every frame, its duration
// and the loop count.
TEST_F(FormatsRepTest, AnimationsAreWrittenAsGifFrameByFrame) {
  NSData* webp = fixture("webp-anim.webp");
  NSBitmapImageRep* animated = NSBitmapImageRep::imageRepWithData(webp);
  ASSERT_TRUE(animated);
  // The same animation in its other shape: three representations, one per frame, in place of one
  // that switches between them. They also serve as the reference for both GIFs below.
  NSArray* frames = NSBitmapImageRep::imageRepsWithData(webp);
  ASSERT_EQ(frames->count(), 3u);
  NSData* fromOne = animated->representationUsingType_properties(NSGIFFileType, nullptr);
  NSData* fromMany = NSBitmapImageRep::representationOfImageRepsInArray_usingType_properties(
      frames, NSGIFFileType, nullptr);
  // Both files go through the same checks, so the two ways of writing cannot drift apart
  // unnoticed.
  for (NSData* gif : {fromOne, fromMany}) {
    ASSERT_TRUE(gif);
    NSArray* back = NSBitmapImageRep::imageRepsWithData(gif);
    ASSERT_EQ(back->count(), 3u);
    for (NSUInteger i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      auto* frame = static_cast<NSBitmapImageRep*>(back->objectAtIndex(i));
      auto* original = static_cast<NSBitmapImageRep*>(frames->objectAtIndex(i));
      EXPECT_EQ(integerProperty(frame, NSImageLoopCount), 2);
      // GIF stores a delay in hundredths of a second, so half a hundredth is allowed. The
      // durations used here fit exactly: 0.1, 0.25 and 0.04 s are 10, 25 and 4 hundredths.
      EXPECT_NEAR(realProperty(frame, NSImageCurrentFrameDuration),
                  realProperty(original, NSImageCurrentFrameDuration), 0.005);
      // Photographs: more than 256 colours, dithered.
      EXPECT_LE(
          compare(toRgba(frame->pixelView(), 8, false), toRgba(original->pixelView(), 8, false))
              .meanDiff,
          6.0);
    }
  }
  // An NSImage of the GIF shows its frames too.
  NSImage* image = NSImage::alloc()->initWithData(fromMany);
  ASSERT_TRUE(image);
  auto* shown = static_cast<NSBitmapImageRep*>(image->representations()->objectAtIndex(0));
  // Frame 2 is the last of the three, counted from 0, the same index as the representation it is
  // compared with.
  shown->setProperty_withValue(NSImageCurrentFrame, NSNumber::numberWithInteger(2));
  auto* third = static_cast<NSBitmapImageRep*>(
      NSBitmapImageRep::imageRepsWithData(fromMany)->objectAtIndex(2));
  // Both sides are decoded from the same GIF, so the loss from dithering is on both and the pixels
  // must agree exactly.
  EXPECT_EQ(
      compare(toRgba(shown->pixelView(), 8, false), toRgba(third->pixelView(), 8, false)).maxDiff,
      0u);
  image->release();

  // A still bitmap still writes one plain frame.
  NSBitmapImageRep* still = NSBitmapImageRep::imageRepWithData(fixture("webp-lossy.webp"));
  NSData* gif = still->representationUsingType_properties(NSGIFFileType, nullptr);
  ASSERT_TRUE(gif);
  // One frame in, one representation out: the animation path must not add frames to a still
  // picture.
  EXPECT_EQ(NSBitmapImageRep::imageRepsWithData(gif)->count(), 1u);
}

TEST_F(FormatsRepTest, NSImageTurnsAHeifAsItsOrientationSays) {
  const LayoutCase rgb{"RGB8", imageio::ColorModel::RGB, false, 8};
  // Orientation 6 is a quarter turn, so the stored 24 x 16 picture must show as 16 x 24. Unequal
  // sides are needed, since a square would hide a missing turn.
  NSData* heic = dataOf(heifWrite(makeImage(rgb, 24, 16, 1), {.orientation = 6}));
  NSImage* turned = NSImage::alloc()->initWithData(heic);
  // The same bytes loaded without the turn prove that the file itself still holds 24 x 16, and
  // that NSImage does the turning.
  NSImage* stored = NSImage::alloc()->initWithDataIgnoringOrientation(heic);
  ASSERT_TRUE(turned && stored);
  EXPECT_TRUE(NSEqualSizes(turned->size(), NSMakeSize(16, 24)));
  EXPECT_TRUE(NSEqualSizes(stored->size(), NSMakeSize(24, 16)));
  // Both images came from alloc and init and are released here, or the fixture would count them as
  // left over.
  turned->release();
  stored->release();
}

}  // namespace
}  // namespace voq::testing
