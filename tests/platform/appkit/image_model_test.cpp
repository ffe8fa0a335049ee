// NSImage as a container: sizes in points, the representations list, the stored
// settings, names, validity, copies and the selectors it answers.
#include "appkit/ns_color.h"
#include "appkit/ns_image_names.h"
#include "carbon/icons.h"
#include "nsimage_test_support.h"

using namespace nsimagetest;

namespace {

// Tests what an NSImage stores and answers apart from drawing: its size in points, its ordered
// list of representations, its settings, its name and its validity. Most tests build small solid
// bitmaps, put them into an image and read the answers back. Size and representations depend on
// each other, since an image without a size of its own reports that of its first representation.
// Names are shared by all images, so the tests that set them use names of their own and clear or
// drop them before they end.
class ImageModelTest : public BooksTest {};

// Returns an owned reference, which callers hand to adopt. With the default zero size the image
// has no size of its own and takes that of the first representation in the list.
NSImage* imageWith(std::initializer_list<NSImageRep*> reps, NSSize size = NSZeroSize) {
  NSImage* image = NSImage::alloc()->initWithSize(size);
  for (NSImageRep* rep : reps) image->addRepresentation(rep);
  return image;
}

TEST_F(ImageModelTest, InitialisersGiveTheirSizeAndNoRepresentations) {
  struct Case {
    const char* what;
    NSSize size;
    BOOL valid;
  } cases[] = {
      {"init", NSZeroSize, NO},
      {"initWithSize", NSMakeSize(10, 20), YES},
      {"initWithSize zero", NSZeroSize, NO},
      {"initWithSize fractional", NSMakeSize(0.5f, 3.25f), YES},
  };
  for (const Case& c : cases) {
    objc::AutoreleasePool pool;
    // The first row shares its size with a later one, so the label decides which initialiser runs.
    auto image = adopt(std::string(c.what) == "init" ? NSImage::alloc()->init()
                                                     : NSImage::alloc()->initWithSize(c.size));
    ASSERT_TRUE(image) << c.what;
    EXPECT_TRUE(NSEqualSizes(image->size(), c.size)) << c.what;
    EXPECT_EQ(image->representations()->count(), 0u) << c.what;
    EXPECT_EQ(image->isValid(), c.valid) << c.what;
  }
}

TEST_F(ImageModelTest, SizeFollowsTheFirstRepresentationUntilSet) {
  objc::AutoreleasePool pool;
  // 100 x 50 pixels shown at 144 dpi: 50 x 25 points.
  auto fine = adopt(makeSolidBitmap(100, 50, kRed));
  fine->setSize(NSMakeSize(50, 25));
  auto coarse = adopt(makeSolidBitmap(10, 10, kBlue));
  auto image = adopt(imageWith({fine.get(), coarse.get()}));
  EXPECT_TRUE(NSEqualSizes(image->size(), NSMakeSize(50, 25)));
  // A size set on the image hides the representation's 50 x 25 without changing it. Setting a zero
  // size below takes the override away, and the 50 x 25 shows again.
  image->setSize(NSMakeSize(20, 10));
  EXPECT_TRUE(NSEqualSizes(image->size(), NSMakeSize(20, 10)));
  // The representations keep their own sizes.
  EXPECT_TRUE(NSEqualSizes(fine->size(), NSMakeSize(50, 25)));
  image->setSize(NSZeroSize);
  EXPECT_TRUE(NSEqualSizes(image->size(), NSMakeSize(50, 25)));
  // A size set at init wins over the representation's.
  auto sized = adopt(imageWith({fine.get()}, NSMakeSize(7, 9)));
  EXPECT_TRUE(NSEqualSizes(sized->size(), NSMakeSize(7, 9)));
}

TEST_F(ImageModelTest, SizesInPointsComeFromTheResolutionOfTheData) {
  // A bitmap of N pixels at 72 dpi is N points; at 144 dpi N / 2; at 300 dpi N * 72 / 300.
  struct Case {
    float dpi;
    NSSize points;
  } cases[] = {{72, NSMakeSize(60, 30)}, {144, NSMakeSize(30, 15)}, {300, NSMakeSize(14.4f, 7.2f)}};
  for (const Case& c : cases) {
    objc::AutoreleasePool pool;
    auto rep = adopt(makeSolidBitmap(60, 30, kGreen));
    // Gives the bitmap the point size that stands for the resolution: at 300 dpi, 60 * 72 / 300 =
    // 14.4 and 30 * 72 / 300 = 7.2 points. The pixel count stays 60 x 30.
    rep->setSize(NSMakeSize(60 * 72 / c.dpi, 30 * 72 / c.dpi));
    NSData* tiff = rep->TIFFRepresentation();
    ASSERT_TRUE(tiff);
    auto image = adopt(NSImage::alloc()->initWithData(tiff));
    ASSERT_TRUE(image) << c.dpi;
    // The size has travelled through the TIFF data as a resolution, so it is compared within 0.01
    // of a point and not exactly.
    EXPECT_NEAR(image->size().width, c.points.width, 0.01) << c.dpi;
    EXPECT_NEAR(image->size().height, c.points.height, 0.01) << c.dpi;
    auto* decoded = static_cast<NSImageRep*>(image->representations()->objectAtIndex(0));
    EXPECT_EQ(decoded->pixelsWide(), 60) << c.dpi;
    EXPECT_EQ(decoded->pixelsHigh(), 30) << c.dpi;
  }
}

TEST_F(ImageModelTest, RepresentationsAreKeptInOrderAndRetained) {
  objc::AutoreleasePool pool;
  auto a = adopt(makeSolidBitmap(2, 2, kRed));
  auto b = adopt(makeSolidBitmap(4, 4, kBlue));
  auto image = adopt(NSImage::alloc()->initWithSize(NSMakeSize(2, 2)));
  image->addRepresentation(a.get());
  image->addRepresentation(b.get());
  image->addRepresentation(nullptr);
  image->addRepresentation(a.get());  // already there
  NSArray* before = image->representations();
  ASSERT_EQ(before->count(), 2u);
  EXPECT_EQ(before->objectAtIndex(0), a.get());
  EXPECT_EQ(before->objectAtIndex(1), b.get());
  // Taken just before the removal and compared as a difference, because the test's own pointer
  // holds a reference besides the image's. Removing must give up exactly one.
  const NSUInteger held = a->retainCount();

  image->removeRepresentation(a.get());
  image->removeRepresentation(nullptr);
  NSArray* after = image->representations();
  ASSERT_EQ(after->count(), 1u);
  EXPECT_EQ(after->objectAtIndex(0), b.get());
  EXPECT_EQ(before->count(), 2u);  // an earlier answer is a snapshot
  EXPECT_EQ(a->retainCount(), held - 1);

  // The bitmap b is still in the list, so it keeps index 0 and is not added twice. The bitmap a
  // was removed and comes back at the end, at index 1.
  image->addRepresentations(NSArray::arrayWithObjects({a.get(), b.get()}));
  EXPECT_EQ(image->representations()->count(), 2u);
  EXPECT_EQ(image->representations()->objectAtIndex(1), a.get());
}

TEST_F(ImageModelTest, StoredSettingsHaveAppKitsDefaultsAndKeepWhatIsSet) {
  // Getter and setter are member pointers, so one loop can check each pair. All rows work on the
  // same image: a setter that also changed a later row's flag would show up as a wrong default
  // there.
  struct Flag {
    const char* name;
    BOOL (NSImage::*get)() const;
    void (NSImage::*set)(BOOL);
    BOOL byDefault;
  } flags[] = {
      {"isFlipped", &NSImage::isFlipped, &NSImage::setFlipped, NO},
      {"isTemplate", &NSImage::isTemplate, &NSImage::setTemplate, NO},
      {"cacheDepthMatchesImageDepth", &NSImage::cacheDepthMatchesImageDepth,
       &NSImage::setCacheDepthMatchesImageDepth, NO},
      {"usesEPSOnResolutionMismatch", &NSImage::usesEPSOnResolutionMismatch,
       &NSImage::setUsesEPSOnResolutionMismatch, NO},
      {"prefersColorMatch", &NSImage::prefersColorMatch, &NSImage::setPrefersColorMatch, YES},
      {"isCachedSeparately", &NSImage::isCachedSeparately, &NSImage::setCachedSeparately, NO},
      {"isDataRetained", &NSImage::isDataRetained, &NSImage::setDataRetained, NO},
      {"matchesOnMultipleResolution", &NSImage::matchesOnMultipleResolution,
       &NSImage::setMatchesOnMultipleResolution, YES},
      {"scalesWhenResized", &NSImage::scalesWhenResized, &NSImage::setScalesWhenResized, NO},
  };
  objc::AutoreleasePool pool;
  auto image = adopt(NSImage::alloc()->init());
  for (const Flag& f : flags) {
    EXPECT_EQ((image.get()->*f.get)(), f.byDefault) << f.name;
    (image.get()->*f.set)(!f.byDefault);
    EXPECT_EQ((image.get()->*f.get)(), !f.byDefault) << f.name;
  }
  EXPECT_EQ(image->cacheMode(), NSImageCacheDefault);
  image->setCacheMode(NSImageCacheNever);
  EXPECT_EQ(image->cacheMode(), NSImageCacheNever);

  EXPECT_TRUE(image->backgroundColor()->isEqual(NSColor::clearColor()));
  image->setBackgroundColor(NSColor::redColor());
  // Compares pointers, so it needs redColor to give the same object on each call. The clear colour
  // is compared with isEqual instead.
  EXPECT_EQ(image->backgroundColor(), NSColor::redColor());
  // Null does not leave the image without a background colour: it brings back the clear default.
  image->setBackgroundColor(nullptr);
  EXPECT_TRUE(image->backgroundColor()->isEqual(NSColor::clearColor()));

  EXPECT_EQ(image->accessibilityDescription(), nullptr);
  // A mutable string is used on purpose: the text appended after the setter must not reach the
  // image, which holds only if the setter took a copy.
  NSMutableString* text = NSMutableString::stringWithUTF8String("a red square");
  image->setAccessibilityDescription(text);
  text->appendString(NSString::stringWithUTF8String(" changed"));
  EXPECT_STREQ(image->accessibilityDescription()->UTF8String(), "a red square");
  image->setAccessibilityDescription(nullptr);
  EXPECT_EQ(image->accessibilityDescription(), nullptr);
}

TEST_F(ImageModelTest, NamesAreUniqueAndLeaveWithTheImage) {
  objc::AutoreleasePool pool;
  NSString* first = NSString::stringWithUTF8String("voq test first");
  NSString* second = NSString::stringWithUTF8String("voq test second");
  auto a = adopt(NSImage::alloc()->initWithSize(NSMakeSize(1, 1)));
  auto b = adopt(NSImage::alloc()->initWithSize(NSMakeSize(1, 1)));
  EXPECT_EQ(NSImage::imageNamed(first), nullptr);
  EXPECT_TRUE(a->setName(first));
  EXPECT_TRUE(a->setName(first));  // its own name again
  EXPECT_EQ(NSImage::imageNamed(first), a.get());
  EXPECT_STREQ(a->name()->UTF8String(), "voq test first");
  // The refused name changes nothing: the first image keeps it, and the second still has none.
  EXPECT_FALSE(b->setName(first));
  EXPECT_EQ(b->name(), nullptr);

  // An image has one name at a time, so taking a second one gives up the first, which the other
  // image can then take.
  EXPECT_TRUE(a->setName(second));  // frees the first name
  EXPECT_EQ(NSImage::imageNamed(first), nullptr);
  EXPECT_EQ(NSImage::imageNamed(second), a.get());
  EXPECT_TRUE(b->setName(first));
  EXPECT_EQ(NSImage::imageNamed(first), b.get());

  EXPECT_TRUE(b->setName(nullptr));
  EXPECT_EQ(b->name(), nullptr);
  EXPECT_EQ(NSImage::imageNamed(first), nullptr);
  EXPECT_EQ(NSImage::imageNamed(nullptr), nullptr);

  // This drops the only reference the test owns. The name lookup must not keep the image alive,
  // otherwise the name would stay taken and setName below would fail.
  a = {};  // deallocated: the name goes with it
  EXPECT_EQ(NSImage::imageNamed(second), nullptr);
  EXPECT_TRUE(b->setName(second));
  b->setName(nullptr);
}

TEST_F(ImageModelTest, SystemImageNamesGiveTheirIconWhileItLives) {
  objc::AutoreleasePool pool;
  NSImage* computer = NSImage::imageNamed(NSImageNameComputer);
  ASSERT_TRUE(computer);
  // While the image is alive, the lookup gives the same object, whether asked with the constant or
  // with an equal string.
  EXPECT_EQ(NSImage::imageNamed(NSImageNameComputer), computer);
  EXPECT_EQ(NSImage::imageNamed(NSString::stringWithUTF8String("NSComputer")), computer);
  EXPECT_STREQ(computer->name()->UTF8String(), "NSComputer");
  EXPECT_TRUE(computer->isValid());
  EXPECT_TRUE(NSEqualSizes(computer->size(), NSMakeSize(32, 32)));
  // Asks for 100 x 100 points, more than the image's own 32. If the widths double from 32 as in
  // the icon test below, 64 is too small and 128 is the smallest that covers 100.
  NSImageRep* large = computer->bestRepresentationForRect_context_hints(NSMakeRect(0, 0, 100, 100),
                                                                        nullptr, nullptr);
  EXPECT_EQ(large->pixelsWide(), 128);
  // The name is taken: no other image can have it.
  auto other = adopt(NSImage::alloc()->initWithSize(NSMakeSize(1, 1)));
  EXPECT_FALSE(other->setName(NSImageNameComputer));
  // Names the platform has no artwork for give nil.
  EXPECT_EQ(NSImage::imageNamed(NSImageNameQuickLookTemplate), nullptr);
  EXPECT_EQ(NSImage::imageNamed(NSString::stringWithUTF8String("no such image")), nullptr);

  // Once nobody holds it, it is gone, and the name gives a new one.
  const long live = objc::liveInstances("NSImage");
  {
    // The image is held only by this pool, so closing the scope frees it. The instance count taken
    // before the block must then be reached again, which shows that the name table holds no
    // reference.
    objc::AutoreleasePool inner;
    NSImage* trash = NSImage::imageNamed(NSImageNameTrashEmpty);
    ASSERT_TRUE(trash);
    EXPECT_EQ(objc::liveInstances("NSImage"), live + 1);
  }
  EXPECT_EQ(objc::liveInstances("NSImage"), live);
  objc::AutoreleasePool again;
  // The name must work again after its image is gone, and not give the freed object.
  EXPECT_TRUE(NSImage::imageNamed(NSImageNameTrashEmpty));
}

TEST_F(ImageModelTest, AnIconRefGivesAThirtyTwoPointImage) {
  objc::AutoreleasePool pool;
  IconRef icon = nullptr;
  ASSERT_EQ(GetIconRef(0, kSystemIconsCreator, kTrashIcon, &icon), noErr);
  auto image = adopt(NSImage::alloc()->initWithIconRef(icon));
  // The caller's reference to the icon is given up before the image is looked at, so the image
  // must not depend on it.
  ReleaseIconRef(icon);
  ASSERT_TRUE(image);
  EXPECT_TRUE(NSEqualSizes(image->size(), NSMakeSize(32, 32)));
  NSArray* reps = image->representations();
  ASSERT_EQ(reps->count(), 4u);
  // Doubles with each representation: 32, 64, 128 and 256 pixels wide. All of them measure 32 x 32
  // points, so they differ only in resolution, and the list must run from coarse to fine.
  NSInteger expectedWidth = 32;
  for (id rep : *reps) {
    EXPECT_EQ(static_cast<NSImageRep*>(rep)->pixelsWide(), expectedWidth);
    EXPECT_TRUE(NSEqualSizes(static_cast<NSImageRep*>(rep)->size(), NSMakeSize(32, 32)));
    expectedWidth *= 2;
  }
  // Some of the icon is drawn, and not all of it is opaque.
  auto* bitmap = static_cast<NSBitmapImageRep*>(reps->objectAtIndex(0));
  int opaque = 0, clear = 0;
  for (int row = 0; row < 32; ++row)
    for (int x = 0; x < 32; ++x) {
      // Counts only the two ends of the alpha range in the 32 x 32 bitmap. Partly transparent edge
      // pixels go into neither count, so the test does not depend on the exact artwork.
      const int a = bitmapPixel(bitmap, x, row).a;
      opaque += a == 255;
      clear += a == 0;
    }
  EXPECT_GT(opaque, 0);
  EXPECT_GT(clear, 0);
  EXPECT_EQ(NSImage::alloc()->initWithIconRef(nullptr), nullptr);
}

TEST_F(ImageModelTest, ValidityNeedsADrawableRepresentationOrASize) {
  objc::AutoreleasePool pool;
  auto bitmap = adopt(makeSolidBitmap(3, 3, kRed));
  auto withBitmap = adopt(imageWith({bitmap.get()}));
  EXPECT_TRUE(withBitmap->isValid());
  auto empty = adopt(NSImage::alloc()->init());
  EXPECT_FALSE(empty->isValid());
  // A size alone makes the image valid, although the list of representations is still empty.
  empty->setSize(NSMakeSize(4, 4));
  EXPECT_TRUE(empty->isValid());
}

TEST_F(ImageModelTest, InitWithCGImageTakesThePixelSizeForAZeroSize) {
  objc::AutoreleasePool pool;
  auto bitmap = adopt(makeSolidBitmap(6, 4, kBlue));
  CGImageRef cg = bitmap->CGImage();
  ASSERT_TRUE(cg);
  auto natural = adopt(NSImage::alloc()->initWithCGImage_size(cg, NSZeroSize));
  ASSERT_TRUE(natural);
  // With a zero size, one pixel counts as one point: 6 x 4 pixels give 6 x 4 points, on the image
  // as well as on its representation.
  EXPECT_TRUE(NSEqualSizes(natural->size(), NSMakeSize(6, 4)));
  auto* rep = static_cast<NSImageRep*>(natural->representations()->objectAtIndex(0));
  EXPECT_TRUE(rep->isKindOfClass(NSBitmapImageRep::classObject()));
  EXPECT_EQ(rep->pixelsWide(), 6);
  EXPECT_EQ(rep->pixelsHigh(), 4);
  EXPECT_TRUE(NSEqualSizes(rep->size(), NSMakeSize(6, 4)));

  // An explicit size wins over the pixel size: 6 x 4 pixels shown as 3 x 2 points.
  auto sized = adopt(NSImage::alloc()->initWithCGImage_size(cg, NSMakeSize(3, 2)));
  EXPECT_TRUE(NSEqualSizes(sized->size(), NSMakeSize(3, 2)));
  EXPECT_EQ(NSImage::alloc()->initWithCGImage_size(nullptr, NSZeroSize), nullptr);
}

TEST_F(ImageModelTest, ACopyHasItsOwnRepresentationsAndSettings) {
  objc::AutoreleasePool pool;
  auto rep = adopt(makeSolidBitmap(2, 2, kRed));
  auto original = adopt(imageWith({rep.get()}, NSMakeSize(4, 4)));
  original->setFlipped(YES);
  original->setCacheMode(NSImageCacheAlways);
  // Names are unique, so a copy that took the name along would break that rule. The copy is
  // expected to have none.
  original->setName(NSString::stringWithUTF8String("voq copied image"));
  auto copy = adopt(static_cast<NSImage*>(original->copy()));
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), original.get());
  EXPECT_TRUE(NSEqualSizes(copy->size(), NSMakeSize(4, 4)));
  EXPECT_TRUE(copy->isFlipped());
  EXPECT_EQ(copy->cacheMode(), NSImageCacheAlways);
  EXPECT_EQ(copy->name(), nullptr);  // the name stays with the original
  ASSERT_EQ(copy->representations()->count(), 1u);
  auto* copied = static_cast<NSBitmapImageRep*>(copy->representations()->objectAtIndex(0));
  EXPECT_NE(copied, rep.get());
  EXPECT_EQ(bitmapPixel(copied, 1, 1), kRed);

  // Changes to the copy leave the original alone.
  copied->bitmapData()[0] = 0;
  copy->setSize(NSMakeSize(8, 8));
  // The list is separate as well: emptying the copy's list must leave one representation in the
  // original.
  copy->removeRepresentation(copied);
  EXPECT_EQ(bitmapPixel(rep.get(), 0, 0), kRed);
  EXPECT_TRUE(NSEqualSizes(original->size(), NSMakeSize(4, 4)));
  EXPECT_EQ(original->representations()->count(), 1u);
  original->setName(nullptr);
}

TEST_F(ImageModelTest, AnswersItsSelectors) {
  objc::AutoreleasePool pool;
  auto image = adopt(NSImage::alloc()->init());
  for (const char* sel : {"initWithData:", "drawInRect:fromRect:operation:fraction:", "lockFocus",
                          "unlockFocus", "TIFFRepresentation", "setName:", "representations",
                          "CGImageForProposedRect:context:hints:"})
    EXPECT_TRUE(image->respondsToSelector(sel)) << sel;
  // The pixels belong to the bitmap representation, so the image itself must deny this selector.
  // It also shows that the answer is not simply yes to everything.
  EXPECT_FALSE(image->respondsToSelector("bitmapData"));
  // These are class methods, so the class object is asked and not an instance.
  for (const char* sel : {"imageNamed:", "imageFileTypes", "canInitWithPasteboard:"})
    EXPECT_TRUE(NSImage::classObject()->respondsToSelector(sel)) << sel;
}

}  // namespace
