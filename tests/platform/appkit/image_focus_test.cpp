// lockFocus / unlockFocus: drawing into an image makes a premultiplied RGBA bitmap
// representation with the drawn pixels, over the image's earlier content.
#include <thread>
#include <vector>

#include "appkit/ns_color.h"
#include "foundation/ns_exception.h"
#include "nsimage_test_support.h"

using namespace nsimagetest;

namespace {

// Tests that drawing between lockFocus and unlockFocus ends up as the image's single bitmap
// representation, and that the thread's current graphics context is handed back afterwards.
// Locking makes a context for the image current, the drawing calls go to that context, and
// unlocking stores the pixels and restores what was current before. The tests then read the stored
// pixels with bitmapPixel, whose rows count from the top, while unflipped drawing has y growing
// from the bottom. Nesting, a release while locked, refused sizes and several threads at once are
// checked for the same restoring of the context.
class ImageFocusTest : public BooksTest {};

NSBitmapImageRep* onlyBitmap(NSImage* image) {
  NSArray* reps = image->representations();
  EXPECT_EQ(reps->count(), 1u);
  // EXPECT_EQ reports but does not leave the function, so the count is tested again before
  // objectAtIndex(0) can be reached with an empty list.
  if (reps->count() != 1) return nullptr;
  auto* rep = static_cast<NSImageRep*>(reps->objectAtIndex(0));
  EXPECT_TRUE(rep->isKindOfClass(NSBitmapImageRep::classObject()));
  return static_cast<NSBitmapImageRep*>(rep);
}

TEST_F(ImageFocusTest, DrawingBecomesTheImagesBitmap) {
  objc::AutoreleasePool pool;
  auto image = adopt(NSImage::alloc()->initWithSize(NSMakeSize(4, 3)));
  auto green = adopt(NSImage::alloc()->init());
  green->addRepresentation(adopt(makeSolidBitmap(1, 1, kGreen)).get());

  image->lockFocus();
  NSGraphicsContext* focused = NSGraphicsContext::currentContext();
  ASSERT_TRUE(focused);
  EXPECT_FALSE(focused->isFlipped());
  NSColor::redColor()->set();
  NSRectFill(NSMakeRect(0, 0, 2, 3));
  // NSZeroRect as the source means the whole image. The rectangle covers x 3..4 and y 2..3, the
  // top right pixel.
  green->drawInRect_fromRect_operation_fraction(NSMakeRect(3, 2, 1, 1), NSZeroRect,
                                                NSCompositingOperationCopy, 1);
  NSColor::colorWithDeviceRed_green_blue_alpha(0, 0, 1, 0.5f)->set();
  NSRectFillUsingOperation(NSMakeRect(3, 0, 1, 1), NSCompositingOperationSourceOver);
  image->unlockFocus();
  EXPECT_EQ(NSGraphicsContext::currentContext(), nullptr);

  NSBitmapImageRep* rep = onlyBitmap(image.get());
  ASSERT_TRUE(rep);
  EXPECT_EQ(rep->pixelsWide(), 4);
  EXPECT_EQ(rep->pixelsHigh(), 3);
  EXPECT_EQ(rep->bitsPerSample(), 8);
  EXPECT_EQ(rep->samplesPerPixel(), 4);
  EXPECT_TRUE(rep->hasAlpha());
  EXPECT_TRUE(NSEqualSizes(rep->size(), NSMakeSize(4, 3)));
  // In an image 3 rows high, row = 2 - y for a pixel whose lower edge is y. The red rectangle
  // spans x 0..2 over the full height, so columns 0 and 1 are red in each row and column 2 stays
  // clear.
  EXPECT_EQ(bitmapPixel(rep, 0, 0), kRed);
  EXPECT_EQ(bitmapPixel(rep, 1, 2), kRed);
  EXPECT_EQ(bitmapPixel(rep, 2, 1), kClear);
  EXPECT_EQ(bitmapPixel(rep, 3, 0), kGreen);  // y 2..3 is the top row
  // Row 2 is y 0..1. Half-transparent blue over clear is stored premultiplied: 0.5 * 255 = 127.5
  // for both blue and alpha, hence 128 with a tolerance of 1 for rounding.
  EXPECT_TRUE(near(bitmapPixel(rep, 3, 2), {0, 0, 128, 128}, 1)) << bitmapPixel(rep, 3, 2);
  EXPECT_TRUE(image->isValid());
}

TEST_F(ImageFocusTest, EarlierContentStaysUnderTheNewDrawing) {
  objc::AutoreleasePool pool;
  auto original = adopt(makeSolidBitmap(2, 2, kBlue));
  // 2 pixels across 4 points is half a pixel per point, so each source pixel covers 2 x 2 pixels
  // of the new bitmap.
  original->setSize(NSMakeSize(4, 4));  // 36 dpi: the cache has 4 x 4 pixels
  auto image = adopt(NSImage::alloc()->init());
  image->addRepresentation(original.get());
  image->lockFocus();
  NSColor::whiteColor()->set();
  NSRectFill(NSMakeRect(0, 0, 1, 1));
  image->unlockFocus();
  NSBitmapImageRep* rep = onlyBitmap(image.get());
  ASSERT_TRUE(rep);
  EXPECT_NE(rep, original.get());
  EXPECT_EQ(rep->pixelsWide(), 4);
  // The white rectangle at y 0..1 is the last of 4 rows, row 3. Its neighbour at x 1 must still
  // show the earlier blue.
  EXPECT_EQ(bitmapPixel(rep, 0, 3), kWhite);
  EXPECT_EQ(bitmapPixel(rep, 1, 3), kBlue);
  EXPECT_EQ(bitmapPixel(rep, 3, 0), kBlue);
  EXPECT_EQ(bitmapPixel(original.get(), 0, 1), kBlue);  // the old bitmap is not drawn on
}

TEST_F(ImageFocusTest, TheBackgroundColourFillsWhatTheRepresentationsLeaveOpen) {
  objc::AutoreleasePool pool;
  auto image = adopt(NSImage::alloc()->initWithSize(NSMakeSize(2, 1)));
  image->addRepresentation(
      adopt(makeBitmap(2, 1, [](int x, int) { return x == 0 ? kClear : kRed; })).get());
  image->setBackgroundColor(NSColor::whiteColor());
  // Nothing is drawn between the two calls: locking alone has to bring in the background colour
  // and the earlier representation, and unlocking has to store them.
  image->lockFocus();
  image->unlockFocus();
  NSBitmapImageRep* rep = onlyBitmap(image.get());
  ASSERT_TRUE(rep);
  EXPECT_EQ(bitmapPixel(rep, 0, 0), kWhite);
  EXPECT_EQ(bitmapPixel(rep, 1, 0), kRed);
}

TEST_F(ImageFocusTest, AnImageOfZeroSizeCannotTakeTheFocus) {
  objc::AutoreleasePool pool;
  // Both sides zero, one side zero, and one side negative: one unusable side is enough for a
  // refusal.
  for (NSSize size : {NSZeroSize, NSMakeSize(0, 5), NSMakeSize(-3, 2)}) {
    auto image = adopt(NSImage::alloc()->initWithSize(size));
    try {
      image->lockFocus();
      ADD_FAILURE() << "no exception for " << size.width << " x " << size.height;
      // Reached only if lockFocus did not throw. ADD_FAILURE lets the test go on, so the focus is
      // given back before the next size is tried.
      image->unlockFocus();
    } catch (NSException* e) {
      EXPECT_TRUE(e->name()->isEqualToString(NSImageCacheException));
    }
    // The refused lock must leave no trace: neither a current context nor an empty representation
    // in the list.
    EXPECT_EQ(NSGraphicsContext::currentContext(), nullptr);
    EXPECT_EQ(image->representations()->count(), 0u);
  }
}

TEST_F(ImageFocusTest, AFlippedFocusPutsTheOriginAtTheTop) {
  objc::AutoreleasePool pool;
  // lockFocusFlipped flips the drawing only: the stored rows read as drawn.
  auto image = adopt(NSImage::alloc()->initWithSize(NSMakeSize(3, 3)));
  image->lockFocusFlipped(YES);
  EXPECT_TRUE(NSGraphicsContext::currentContext()->isFlipped());
  NSColor::redColor()->set();
  // With the origin at the top, y 0..1 is row 0. In an unflipped focus the same rectangle would
  // fill row 2.
  NSRectFill(NSMakeRect(0, 0, 3, 1));
  image->unlockFocus();
  NSBitmapImageRep* rep = onlyBitmap(image.get());
  ASSERT_TRUE(rep);
  EXPECT_EQ(bitmapPixel(rep, 1, 0), kRed);
  EXPECT_EQ(bitmapPixel(rep, 1, 2), kClear);
  // The flip belonged to that one lock, so the image's own flag is still off.
  EXPECT_FALSE(image->isFlipped());

  // A flipped image draws flipped into its cache, and shows it inverted afterwards: the
  // band drawn at its top appears at the bottom of an ordinary context.
  auto flipped = adopt(NSImage::alloc()->initWithSize(NSMakeSize(3, 3)));
  flipped->setFlipped(YES);
  flipped->lockFocus();
  NSColor::blueColor()->set();
  NSRectFill(NSMakeRect(0, 0, 3, 1));
  flipped->unlockFocus();
  rep = onlyBitmap(flipped.get());
  ASSERT_TRUE(rep);
  EXPECT_EQ(bitmapPixel(rep, 1, 0), kBlue);
  Canvas canvas(3, 3);
  flipped->drawInRect_fromRect_operation_fraction(NSMakeRect(0, 0, 3, 3), NSZeroRect,
                                                  NSCompositingOperationCopy, 1);
  // The blue band is stored in row 0 but drawn in row 2, because drawing a flipped image into an
  // unflipped context inverts it.
  EXPECT_EQ(canvas.at(1, 2), kBlue);
  EXPECT_EQ(canvas.at(1, 0), kClear);

  // Locking again keeps the stored rows where they are.
  flipped->lockFocus();
  // A lock draws the stored content into the new bitmap. If the inversion used for showing the
  // image were applied here too, the band would move from row 0 to row 2 with each lock.
  flipped->unlockFocus();
  EXPECT_EQ(bitmapPixel(onlyBitmap(flipped.get()), 1, 0), kBlue);
}

TEST_F(ImageFocusTest, FocusNestsAndGivesBackThePreviousContext) {
  objc::AutoreleasePool pool;
  Canvas canvas(2, 2);
  auto outer = adopt(NSImage::alloc()->initWithSize(NSMakeSize(2, 2)));
  auto inner = adopt(NSImage::alloc()->initWithSize(NSMakeSize(2, 2)));
  outer->lockFocus();
  NSGraphicsContext* outerContext = NSGraphicsContext::currentContext();
  inner->lockFocus();
  NSColor::greenColor()->set();
  NSRectFill(NSMakeRect(0, 0, 2, 2));
  inner->lockFocus();  // the same image again
  inner->unlockFocus();
  // The inner image was locked twice, so the first unlock goes back to its own earlier focus and
  // not yet to the outer image. It takes the second unlock to restore outerContext.
  EXPECT_NE(NSGraphicsContext::currentContext(), outerContext);
  inner->unlockFocus();
  EXPECT_EQ(NSGraphicsContext::currentContext(), outerContext);
  // Draws while the outer image has the focus, so the green lands in that image at x 0..1, y 0..1,
  // which is row 1 of its 2 rows. The canvas beneath is not the target.
  inner->drawInRect_fromRect_operation_fraction(NSMakeRect(0, 0, 1, 1), NSZeroRect,
                                                NSCompositingOperationCopy, 1);
  outer->unlockFocus();
  EXPECT_EQ(NSGraphicsContext::currentContext(), canvas.context());
  outer->unlockFocus();  // unbalanced: ignored
  EXPECT_EQ(NSGraphicsContext::currentContext(), canvas.context());
  EXPECT_EQ(bitmapPixel(onlyBitmap(inner.get()), 1, 1), kGreen);
  NSBitmapImageRep* drawn = onlyBitmap(outer.get());
  EXPECT_EQ(bitmapPixel(drawn, 0, 1), kGreen);
  EXPECT_EQ(bitmapPixel(drawn, 1, 0), kClear);
}

TEST_F(ImageFocusTest, AnImageReleasedWithFocusLockedGivesTheContextBack) {
  objc::AutoreleasePool pool;
  Canvas canvas(1, 1);
  // Held as a plain pointer because the test itself gives up the only reference while the focus is
  // still locked. The release must then restore the canvas context without an unlockFocus.
  NSImage* image = NSImage::alloc()->initWithSize(NSMakeSize(1, 1));
  image->lockFocus();
  image->release();
  EXPECT_EQ(NSGraphicsContext::currentContext(), canvas.context());
}

TEST_F(ImageFocusTest, ThreadsDrawIntoImagesOfTheirOwnAtOnce) {
  // Each thread has its own current context: focus on one thread does not show on
  // another, and the images come out as their own thread drew them.
  constexpr int kThreads = 4;
  // Each thread writes only its own element, so no lock is needed, and the main thread reads the
  // counts after the joins.
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &failures] {
      for (int round = 0; round < 20; ++round) {
        objc::AutoreleasePool pool;
        // Sides run from 8 to 11, one per thread, so an image that took another thread's size is
        // noticed by its width.
        const float side = float(8 + t);
        NSImage* image = NSImage::alloc()->initWithSize(NSMakeSize(side, side));
        image->lockFocus();
        NSColor::colorWithDeviceRed_green_blue_alpha(t / 4.0f, 0, 1, 1)->set();
        NSRectFill(NSMakeRect(0, 0, side, side));
        image->unlockFocus();
        if (NSGraphicsContext::currentContext()) ++failures[size_t(t)];
        NSImage* back = NSImage::alloc()->initWithData(image->TIFFRepresentation());
        image->release();
        if (!back || back->size().width != side) {
          ++failures[size_t(t)];
        } else {
          Canvas canvas(1, 1);
          back->drawInRect_fromRect_operation_fraction(
              NSMakeRect(0, 0, 1, 1), NSMakeRect(3, 3, 1, 1), NSCompositingOperationCopy, 1);
          // Red is t / 4 of 255, which rounds to 0, 64, 128 and 191 for the four threads. The
          // colour therefore tells which thread drew the pixel, with a tolerance of 1 for the way
          // through TIFF and back.
          if (!near(canvas.at(0, 0), RGBA{int(std::lround(t / 4.0 * 255)), 0, 255, 255}, 1))
            ++failures[size_t(t)];
        }
        if (back) back->release();
      }
    });
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[size_t(t)], 0) << "thread " << t;
}

}  // namespace
