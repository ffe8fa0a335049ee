// Drawing images: the compositing operations and fractions against the Porter-Duff
// formulas, source rectangles, flippedness, the older composite calls, and which
// representation draws a destination.
#include <algorithm>
#include <cmath>

#include "appkit/ns_color.h"
#include "nsimage_test_support.h"

using namespace nsimagetest;

namespace {

// Draws small in-memory bitmaps through NSImage into a Canvas and compares chosen pixels with
// expected premultiplied values. The drawing calls name no target: the most recently made Canvas
// receives them, so it has to exist before the image draws. Drawing rectangles count y up from the
// bottom, while Canvas::at counts rows down from the top, so y 0 of an 8-row canvas is row 7. The
// compositing test gets its expected colours from the formula table by way of expected(); the
// other tests state theirs outright. Image helpers return an owned reference, which the tests hand
// to adopt.
class ImageDrawingTest : public BooksTest {};

// An image of one bitmap (released with the image).
NSImage* imageOf(NSBitmapImageRep* rep) {
  NSImage* image = NSImage::alloc()->init();
  image->addRepresentation(rep);
  // Gives up the maker's reference, which leaves the image holding the bitmap. The caller must not
  // release rep again, and owns the returned image.
  rep->release();
  return image;
}

// Unit premultiplied components.
struct Unit {
  double c[4];
};

// Works per byte on values that are already premultiplied, so no division by alpha is needed and
// zero alpha is no special case.
Unit unit(const RGBA& p) { return {{p.r / 255.0, p.g / 255.0, p.b / 255.0, p.a / 255.0}}; }

// Clamps before scaling, so a sum slightly outside 0 to 1 cannot become 256 or a negative byte.
// Halves round up: 0.5 gives 127.5, stored as 128.
RGBA bytes(const Unit& u) {
  auto q = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return {q(u.c[0]), q(u.c[1]), q(u.c[2]), q(u.c[3])};
}

// The result of compositing source s (already faded) over destination d.
using Formula = double (*)(double s, double sa, double d, double da);

// One formula serves all four components. For alpha it is called with s equal to sa and d equal to
// da. A null f selects the separate PlusDarker calculation in expected(), because that one treats
// alpha differently from colour.
struct Operation {
  const char* name;
  NSCompositingOperation op;
  Formula f;
};

// The formulas assume premultiplied input, which is why they also hold for alpha: SourceAtop gives
// sa * da + da * (1 - sa) = da, so the destination's coverage is unchanged. A new operation added
// here is picked up by both tests that loop over the table.
const Operation kOperations[] = {
    {"Clear", NSCompositingOperationClear, [](double, double, double, double) { return 0.0; }},
    {"Copy", NSCompositingOperationCopy, [](double s, double, double, double) { return s; }},
    {"SourceOver", NSCompositingOperationSourceOver,
     [](double s, double sa, double d, double) { return s + d * (1 - sa); }},
    {"SourceIn", NSCompositingOperationSourceIn,
     [](double s, double, double, double da) { return s * da; }},
    {"SourceOut", NSCompositingOperationSourceOut,
     [](double s, double, double, double da) { return s * (1 - da); }},
    {"SourceAtop", NSCompositingOperationSourceAtop,
     [](double s, double sa, double d, double da) { return s * da + d * (1 - sa); }},
    {"DestinationOver", NSCompositingOperationDestinationOver,
     [](double s, double, double d, double da) { return s * (1 - da) + d; }},
    {"DestinationIn", NSCompositingOperationDestinationIn,
     [](double, double sa, double d, double) { return d * sa; }},
    {"DestinationOut", NSCompositingOperationDestinationOut,
     [](double, double sa, double d, double) { return d * (1 - sa); }},
    {"DestinationAtop", NSCompositingOperationDestinationAtop,
     [](double s, double sa, double d, double da) { return s * (1 - da) + d * sa; }},
    {"XOR", NSCompositingOperationXOR,
     [](double s, double sa, double d, double da) { return s * (1 - da) + d * (1 - sa); }},
    // MAX(0, 1 − ((1 − D) + (1 − S))) for opaque pixels; with coverage, the complements
    // are taken from the combined coverage, which expected() works out.
    {"PlusDarker", NSCompositingOperationPlusDarker, nullptr},
    {"Highlight", NSCompositingOperationHighlight,
     [](double s, double sa, double d, double) { return s + d * (1 - sa); }},
    {"PlusLighter", NSCompositingOperationPlusLighter,
     [](double s, double, double d, double) { return std::min(1.0, s + d); }},
};

// The fraction scales the source's colour and alpha together before the formula runs, so fraction
// 0 means a transparent source, not "draw nothing": Copy then clears the destination, while
// SourceOver leaves it alone. Example: SourceOver at 0.5 with source {100, 60, 20, 160} over {30,
// 150, 90, 200} gives red 50 + 30 * (1 - 80/255) = 71 and alpha 80 + 200 * (1 - 80/255) = 217.
RGBA expected(const Operation& op, RGBA s, RGBA d, double fraction) {
  Unit su = unit(s), du = unit(d), r{};
  for (double& c : su.c) c *= fraction;
  const double sa = su.c[3], da = du.c[3];
  for (int i = 0; i < 4; ++i) {
    if (op.f) {
      r.c[i] = op.f(su.c[i], sa, du.c[i], da);
    } else {
      // Each term in brackets is how far a premultiplied colour falls short of its own alpha. For
      // opaque 204 over 153 that is 255 - 51 - 102 = 102; for 102 over 51 it is 255 - 153 - 204,
      // which is negative and becomes 0.
      const double coverage = std::min(1.0, sa + da);
      r.c[i] = i == 3 ? coverage : std::max(0.0, coverage - (sa - su.c[i]) - (da - du.c[i]));
    }
  }
  return bytes(r);
}

// The pairs cover opaque on opaque, equal partial coverage, unequal partial coverage, and an empty
// destination. The last pair has mid-range opaque colours, so PlusDarker gives results both above
// zero and clamped to it.
TEST_F(ImageDrawingTest, OperationsAndFractionsFollowTheFormulas) {
  struct Pair {
    RGBA s, d;
  } pairs[] = {
      {{255, 0, 0, 255}, {0, 0, 255, 255}},        {{0, 128, 0, 128}, {0, 0, 128, 128}},
      {{100, 60, 20, 160}, {30, 150, 90, 200}},    {{200, 100, 50, 255}, {0, 0, 0, 0}},
      {{204, 153, 102, 255}, {153, 204, 51, 255}},
  };
  for (const Operation& op : kOperations)
    for (const Pair& pair : pairs)
      for (double fraction : {0.0, 0.5, 1.0}) {
        // A pool for each combination frees its temporaries before the next one starts.
        objc::AutoreleasePool pool;
        Canvas canvas(4, 4, pair.d);
        // A solid source stays the same colour when enlarged from 2 x 2 to 4 x 4, so interpolation
        // cannot affect the comparison.
        auto image = adopt(imageOf(makeSolidBitmap(2, 2, pair.s)));
        image->drawInRect_fromRect_operation_fraction(NSMakeRect(0, 0, 4, 4), NSZeroRect, op.op,
                                                      CGFloat(fraction));
        const RGBA want = expected(op, pair.s, pair.d, fraction);
        // Steps of 3 visit indices 0 and 3, the four corners of the canvas. The tolerance of 2
        // allows for rounding while drawing.
        for (int row = 0; row < 4; row += 3)
          for (int x = 0; x < 4; x += 3)
            EXPECT_TRUE(near(canvas.at(x, row), want, 2))
                << op.name << " fraction " << fraction << " s " << pair.s << " d " << pair.d
                << " got " << canvas.at(x, row) << " want " << want;
      }
}

TEST_F(ImageDrawingTest, OperationsOnlyTouchTheDestinationRectangle) {
  objc::AutoreleasePool pool;
  for (const Operation& op : kOperations) {
    Canvas canvas(6, 6, kBlue);
    // A transparent source is the telling one here: Clear, Copy, SourceIn, SourceOut,
    // DestinationIn and DestinationAtop all erase the destination under it, so any spill outside
    // the rectangle would remove blue.
    auto image = adopt(imageOf(makeSolidBitmap(2, 2, kClear)));
    image->drawInRect_fromRect_operation_fraction(NSMakeRect(2, 2, 2, 2), NSZeroRect, op.op, 1);
    EXPECT_EQ(canvas.at(0, 0), kBlue) << op.name;
    EXPECT_EQ(canvas.at(5, 5), kBlue) << op.name;
    // The rectangle covers columns 2 to 3 and rows 2 to 3, so this pixel touches its left edge,
    // where an off-by-one or a soft edge would show first.
    EXPECT_EQ(canvas.at(1, 2), kBlue) << op.name;
  }
}

TEST_F(ImageDrawingTest, FractionsAboveOneCountAsOne) {
  objc::AutoreleasePool pool;
  Canvas canvas(2, 2, kBlue);
  auto image = adopt(imageOf(makeSolidBitmap(1, 1, {0, 100, 0, 128})));
  image->drawInRect_fromRect_operation_fraction(NSMakeRect(0, 0, 2, 2), NSZeroRect,
                                                NSCompositingOperationSourceOver, 7.5f);
  // At fraction 1, blue is 255 * (1 - 128/255) = 127 and alpha is 128 + 127 = 255. An unclamped
  // 7.5 would push green far above 100.
  EXPECT_TRUE(near(canvas.at(0, 0), {0, 100, 127, 255}, 1)) << canvas.at(0, 0);
}

// A 4 x 2 image: left half red, right half blue on the top row; green, white below.
NSImage* quadrants() {
  // The callback's row 0 is the top of the picture, unlike the y of a source rectangle. Four
  // different colours let a test tell a horizontal mix-up from a vertical one.
  return imageOf(makeBitmap(4, 2, [](int x, int row) {
    if (row == 0) return x < 2 ? kRed : kBlue;
    return x < 2 ? kGreen : kWhite;
  }));
}

TEST_F(ImageDrawingTest, SourceRectanglesPickThePartInImageCoordinates) {
  struct Case {
    const char* what;
    NSRect from;
    RGBA topLeft, topRight, bottomLeft, bottomRight;
  } cases[] = {
      {"whole image", NSZeroRect, kRed, kBlue, kGreen, kWhite},
      {"right half", NSMakeRect(2, 0, 2, 2), kBlue, kBlue, kWhite, kWhite},
      // y counts up from the bottom of the image: the lower row is y 0 to 1.
      {"lower row", NSMakeRect(0, 0, 4, 1), kGreen, kWhite, kGreen, kWhite},
      {"upper left", NSMakeRect(0, 1, 2, 1), kRed, kRed, kRed, kRed},
  };
  for (const Case& c : cases) {
    objc::AutoreleasePool pool;
    Canvas canvas(8, 8);
    // Without interpolation the enlarged blocks keep their exact colours, so the corners can be
    // compared for equality.
    canvas.context()->setImageInterpolation(NSImageInterpolationNone);
    auto image = adopt(quadrants());
    image->drawInRect_fromRect_operation_fraction(NSMakeRect(0, 0, 8, 8), c.from,
                                                  NSCompositingOperationCopy, 1);
    EXPECT_EQ(canvas.at(0, 0), c.topLeft) << c.what;
    EXPECT_EQ(canvas.at(7, 0), c.topRight) << c.what;
    EXPECT_EQ(canvas.at(0, 7), c.bottomLeft) << c.what;
    EXPECT_EQ(canvas.at(7, 7), c.bottomRight) << c.what;
  }
}

TEST_F(ImageDrawingTest, SourceOutsideTheImageIsClippedWithItsShareOfTheDestination) {
  objc::AutoreleasePool pool;
  Canvas canvas(8, 4, kGreen);
  canvas.context()->setImageInterpolation(NSImageInterpolationNone);
  auto image = adopt(imageOf(makeSolidBitmap(2, 2, kRed)));
  // Half of the source lies left of the image: only the right half of the
  // destination is drawn, even with copy.
  image->drawInRect_fromRect_operation_fraction(NSMakeRect(0, 0, 8, 4), NSMakeRect(-2, 0, 4, 2),
                                                NSCompositingOperationCopy, 1);
  // Source x from -2 to 2 spans 8 columns, two for each point. The image's left edge at x 0
  // therefore lands on column 4, and columns 0 to 3 keep their green. Squeezing the visible part
  // into the whole destination would turn them red.
  EXPECT_EQ(canvas.at(0, 0), kGreen);
  EXPECT_EQ(canvas.at(3, 3), kGreen);
  EXPECT_EQ(canvas.at(4, 0), kRed);
  EXPECT_EQ(canvas.at(7, 3), kRed);
  // Entirely outside: nothing at all.
  image->drawInRect_fromRect_operation_fraction(NSMakeRect(0, 0, 8, 4), NSMakeRect(5, 5, 1, 1),
                                                NSCompositingOperationClear, 1);
  // The red from the first drawing survives. Clear ignores the source's colour, so it would erase
  // this pixel if the operation ran at all.
  EXPECT_EQ(canvas.at(7, 3), kRed);
}

TEST_F(ImageDrawingTest, DrawAtPointUsesTheNaturalSize) {
  objc::AutoreleasePool pool;
  Canvas canvas(8, 8);
  auto image = adopt(quadrants());
  image->drawAtPoint_fromRect_operation_fraction(NSMakePoint(1, 2), NSZeroRect,
                                                 NSCompositingOperationSourceOver, 1);
  // Image rows 0..1 land on canvas rows 4..5 (y 2..4 from the bottom of 8).
  EXPECT_EQ(canvas.at(1, 4), kRed);
  // The image spans columns 1 to 4 and changes colour at column 3, so columns 1 and 4 are its
  // outermost ones.
  EXPECT_EQ(canvas.at(4, 4), kBlue);
  EXPECT_EQ(canvas.at(1, 5), kGreen);
  EXPECT_EQ(canvas.at(4, 5), kWhite);
  // These four pixels lie one step outside the image on each side, so a size that is too large or
  // an origin that is off shows up here.
  EXPECT_EQ(canvas.at(0, 4), kClear);
  EXPECT_EQ(canvas.at(5, 4), kClear);
  EXPECT_EQ(canvas.at(1, 3), kClear);
  EXPECT_EQ(canvas.at(1, 6), kClear);
  // With a source rectangle, only that part, at its own size.
  Canvas second(8, 8);
  image->drawAtPoint_fromRect_operation_fraction(NSMakePoint(0, 0), NSMakeRect(2, 0, 2, 1),
                                                 NSCompositingOperationSourceOver, 1);
  // The source is the right half of the lower row, which is white and 2 x 1 points. It lands at
  // the bottom left, on row 7, columns 0 and 1; the neighbours above and to the right stay clear.
  EXPECT_EQ(second.at(0, 7), kWhite);
  EXPECT_EQ(second.at(1, 7), kWhite);
  EXPECT_EQ(second.at(2, 7), kClear);
  EXPECT_EQ(second.at(0, 6), kClear);
}

TEST_F(ImageDrawingTest, AFlippedImageDrawsUpsideDown) {
  objc::AutoreleasePool pool;
  Canvas canvas(4, 2);
  auto image = adopt(quadrants());
  image->setFlipped(YES);
  image->drawInRect_fromRect_operation_fraction(NSMakeRect(0, 0, 4, 2), NSZeroRect,
                                                NSCompositingOperationCopy, 1);
  // The stored rows have changed places: green and white, the lower row, now come out on top.
  EXPECT_EQ(canvas.at(0, 0), kGreen);
  EXPECT_EQ(canvas.at(3, 0), kWhite);
  EXPECT_EQ(canvas.at(0, 1), kRed);
  EXPECT_EQ(canvas.at(3, 1), kBlue);
  // Its source rectangles count from the top.
  Canvas second(4, 2);
  image->drawInRect_fromRect_operation_fraction(NSMakeRect(0, 0, 4, 2), NSMakeRect(0, 0, 4, 1),
                                                NSCompositingOperationCopy, 1);
  // In a flipped image y 0 to 1 is the top row, red and blue. Unflipped, the same rectangle would
  // pick green and white. The single source row fills both canvas rows, so any row can be checked.
  EXPECT_EQ(second.at(0, 0), kRed);
  EXPECT_EQ(second.at(3, 1), kBlue);
}

TEST_F(ImageDrawingTest, CompositeToPointIgnoresTheScaleOfTheTransform) {
  objc::AutoreleasePool pool;
  Canvas canvas(8, 8);
  CGContextScaleCTM(canvas.port(), 2, 2);
  auto image = adopt(quadrants());
  // (1, 1) is (2, 2) on the device; the image keeps its 4 x 2 pixels there.
  image->compositeToPoint_operation(NSMakePoint(1, 1), NSCompositingOperationSourceOver);
  // Device y 2 to 4 of 8 is rows 4 and 5, and the image covers columns 2 to 5.
  EXPECT_EQ(canvas.at(2, 4), kRed);
  EXPECT_EQ(canvas.at(5, 4), kBlue);
  EXPECT_EQ(canvas.at(2, 5), kGreen);
  EXPECT_EQ(canvas.at(5, 5), kWhite);
  // If the scale of 2 also applied to the image, it would be 8 x 4 pixels and cover both this
  // pixel and the one at (2, 3).
  EXPECT_EQ(canvas.at(6, 4), kClear);
  EXPECT_EQ(canvas.at(2, 3), kClear);
  // The transform is the context's again afterwards.
  CGAffineTransform t = CGContextGetCTM(canvas.port());
  EXPECT_EQ(t.a, 2);
  EXPECT_EQ(t.d, 2);

  Canvas faded(4, 2, kBlue);
  auto red = adopt(imageOf(makeSolidBitmap(4, 2, kRed)));
  red->dissolveToPoint_fraction(NSZeroPoint, 0.5f);
  // Dissolving acts as SourceOver with a faded source: red is 255 * 0.5 and the blue left is 255 *
  // (1 - 0.5), each 127.5, and the result stays opaque.
  EXPECT_TRUE(near(faded.at(0, 0), {128, 0, 128, 255}, 1)) << faded.at(0, 0);
  red->compositeToPoint_operation_fraction(NSZeroPoint, NSCompositingOperationCopy, 0.5f);
  // Copy replaces the earlier purple instead of blending with it: the blue is gone and alpha falls
  // to the fraction.
  EXPECT_TRUE(near(faded.at(3, 1), {128, 0, 0, 128}, 1)) << faded.at(3, 1);
}

TEST_F(ImageDrawingTest, DrawingWithoutAContextOrAnEmptyImageDoesNothing) {
  objc::AutoreleasePool pool;
  auto image = adopt(quadrants());
  // No Canvas has been made yet in this test, so there is no context to draw in; this call and the
  // next must simply return.
  image->drawInRect_fromRect_operation_fraction(NSMakeRect(0, 0, 4, 4), NSZeroRect,
                                                NSCompositingOperationCopy, 1);
  image->compositeToPoint_operation(NSZeroPoint, NSCompositingOperationCopy);
  Canvas canvas(2, 2, kBlue);
  auto empty = adopt(NSImage::alloc()->initWithSize(NSMakeSize(2, 2)));
  // The image has a size but no representation. Clear is used because it would visibly erase the
  // blue if the operation were carried out without a source.
  empty->drawInRect_fromRect_operation_fraction(NSMakeRect(0, 0, 2, 2), NSZeroRect,
                                                NSCompositingOperationClear, 1);
  EXPECT_EQ(canvas.at(0, 0), kBlue);
}

// Image of 10 x 10 points with a red 10-pixel and a green 20-pixel representation.
NSImage* twoResolutions(bool smallFirst) {
  NSBitmapImageRep* small = makeSolidBitmap(10, 10, kRed);
  NSBitmapImageRep* large = makeSolidBitmap(20, 20, kGreen);
  // Puts 20 pixels into 10 points, two per point. Both representations then have the same size in
  // points and differ in pixel count alone.
  large->setSize(NSMakeSize(10, 10));
  NSImage* image = NSImage::alloc()->initWithSize(NSMakeSize(10, 10));
  image->addRepresentation(smallFirst ? small : large);
  image->addRepresentation(smallFirst ? large : small);
  small->release();
  large->release();
  return image;
}

// The side times the context's scale gives the pixels needed. The smallest representation with at
// least that many draws: 10 takes red, 11 takes green. When none has enough, as at 40, the largest
// draws. Side 10 at scale 2 needs 20 pixels and takes green, so the transform counts as well as
// the rectangle.
TEST_F(ImageDrawingTest, TheRepresentationWithEnoughPixelsForTheDestinationDraws) {
  struct Case {
    float side;   // destination in user space
    float scale;  // of the context's transform
    RGBA drawn;
  } cases[] = {
      {5, 1, kRed},    {10, 1, kRed},   {11, 1, kGreen}, {20, 1, kGreen},
      {40, 1, kGreen}, {10, 2, kGreen}, {5, 2, kRed},
  };
  // Both insertion orders are tried so that the choice cannot depend on which representation was
  // added first.
  for (bool smallFirst : {true, false})
    for (const Case& c : cases) {
      objc::AutoreleasePool pool;
      Canvas canvas(80, 80);
      CGContextScaleCTM(canvas.port(), c.scale, c.scale);
      auto image = adopt(twoResolutions(smallFirst));
      image->drawInRect_fromRect_operation_fraction(NSMakeRect(0, 0, c.side, c.side), NSZeroRect,
                                                    NSCompositingOperationCopy, 1);
      // The bottom left pixel is inside the destination for every side length, as the rectangle
      // starts at the origin.
      EXPECT_EQ(canvas.at(0, 79), c.drawn) << c.side << " at scale " << c.scale;
      // Asks for the choice directly, with the same rectangle and context, so the query and the
      // drawing are held to the same answer.
      NSImageRep* best = image->bestRepresentationForRect_context_hints(
          NSMakeRect(0, 0, c.side, c.side), canvas.context(), nullptr);
      EXPECT_EQ(best->pixelsWide(), c.drawn == kRed ? 10 : 20) << c.side;
    }
}

TEST_F(ImageDrawingTest, EqualRepresentationsGoToTheFirst) {
  objc::AutoreleasePool pool;
  auto image = adopt(NSImage::alloc()->initWithSize(NSMakeSize(4, 4)));
  auto first = adopt(makeSolidBitmap(4, 4, kRed));
  auto second = adopt(makeSolidBitmap(4, 4, kBlue));
  image->addRepresentation(first.get());
  image->addRepresentation(second.get());
  EXPECT_EQ(
      image->bestRepresentationForRect_context_hints(NSMakeRect(0, 0, 4, 4), nullptr, nullptr),
      first.get());
  // No context and an empty rectangle: the image's own size decides.
  EXPECT_EQ(image->bestRepresentationForRect_context_hints(NSZeroRect, nullptr, nullptr),
            first.get());
  auto none = adopt(NSImage::alloc()->init());
  // With no representations there is nothing to choose, and callers get null.
  EXPECT_EQ(none->bestRepresentationForRect_context_hints(NSZeroRect, nullptr, nullptr), nullptr);
}

TEST_F(ImageDrawingTest, CGImageForProposedRectGivesTheBestBitmap) {
  objc::AutoreleasePool pool;
  auto image = adopt(twoResolutions(true));
  NSRect small = NSMakeRect(0, 0, 10, 10), large = NSMakeRect(0, 0, 20, 20);
  CGImageRef a = image->CGImageForProposedRect_context_hints(&small, nullptr, nullptr);
  CGImageRef b = image->CGImageForProposedRect_context_hints(&large, nullptr, nullptr);
  CGImageRef c = image->CGImageForProposedRect_context_hints(nullptr, nullptr, nullptr);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(CGImageGetWidth(a), 10u);
  EXPECT_EQ(CGImageGetWidth(b), 20u);
  // A null rectangle falls back to the image's own 10 points, which the 10-pixel bitmap satisfies.
  EXPECT_EQ(CGImageGetWidth(c), 10u);
  auto none = adopt(NSImage::alloc()->initWithSize(NSMakeSize(2, 2)));
  // A size alone is not enough: without a representation the result is null, so callers need to
  // check it.
  EXPECT_EQ(none->CGImageForProposedRect_context_hints(nullptr, nullptr, nullptr), nullptr);
}

TEST_F(ImageDrawingTest, TheContextsInterpolationScalesTheImage) {
  // Two pixels, black and white, stretched over eight: none keeps hard halves,
  // the smoothing filters give greys in between.
  auto image = adopt(imageOf(makeBitmap(2, 1, [](int x, int) {
    return x == 0 ? RGBA{0, 0, 0, 255} : kWhite;
  })));
  for (NSImageInterpolation interpolation :
       {NSImageInterpolationNone, NSImageInterpolationLow, NSImageInterpolationMedium,
        NSImageInterpolationHigh}) {
    objc::AutoreleasePool pool;
    Canvas canvas(8, 1);
    canvas.context()->setImageInterpolation(interpolation);
    image->drawInRect_fromRect_operation_fraction(NSMakeRect(0, 0, 8, 1), NSZeroRect,
                                                  NSCompositingOperationCopy, 1);
    // Each source pixel covers four columns, so 3 and 4 lie on either side of the boundary, where
    // smoothing mixes black and white most visibly.
    const int middleLeft = canvas.at(3, 0).r, middleRight = canvas.at(4, 0).r;
    if (interpolation == NSImageInterpolationNone) {
      EXPECT_EQ(middleLeft, 0);
      EXPECT_EQ(middleRight, 255);
    } else {
      EXPECT_GT(middleLeft, 0) << interpolation;
      EXPECT_LT(middleRight, 255) << interpolation;
    }
    // Smoothing must not blend in transparency from beyond the picture's edge, so the outermost
    // column has to stay fully opaque.
    EXPECT_EQ(canvas.at(0, 0).a, 255);
  }
}

TEST_F(ImageDrawingTest, BitmapsOfEveryLayoutDrawTheirColours) {
  // Layouts Core Graphics reads in place and layouts that are converted first.
  struct Case {
    const char* what;
    NSInteger bps, spp;
    bool alpha, planar;
    NSUInteger format;
    NSString* space;
  } cases[] = {
      {"RGBA premultiplied", 8, 4, true, false, 0, NSCalibratedRGBColorSpace},
      {"RGBA straight", 8, 4, true, false, NSBitmapFormatAlphaNonpremultiplied,
       NSDeviceRGBColorSpace},
      {"ARGB", 8, 4, true, false, NSBitmapFormatAlphaFirst, NSCalibratedRGBColorSpace},
      {"RGB", 8, 3, false, false, 0, NSCalibratedRGBColorSpace},
      {"RGB 16-bit", 16, 3, false, false, 0, NSCalibratedRGBColorSpace},
      {"RGB planar", 8, 3, false, true, 0, NSCalibratedRGBColorSpace},
      {"RGBA planar", 8, 4, true, true, 0, NSCalibratedRGBColorSpace},
      {"grey", 8, 1, false, false, 0, NSCalibratedWhiteColorSpace},
      {"grey and alpha", 8, 2, true, false, 0, NSDeviceWhiteColorSpace},
      {"grey 1-bit", 1, 1, false, false, 0, NSCalibratedWhiteColorSpace},
  };
  for (const Case& c : cases) {
    objc::AutoreleasePool pool;
    // Null planes make the representation allocate its own storage, and the zeros for bytes per
    // row and bits per pixel let it work them out from the layout.
    auto rep = adopt(
        NSBitmapImageRep::alloc()
            ->initWithBitmapDataPlanes_pixelsWide_pixelsHigh_bitsPerSample_samplesPerPixel_hasAlpha_isPlanar_colorSpaceName_bitmapFormat_bytesPerRow_bitsPerPixel(
                nullptr, 2, 1, c.bps, c.spp, c.alpha, c.planar, c.space, c.format, 0, 0));
    ASSERT_TRUE(rep) << c.what;
    // Alpha is not counted as a colour sample: grey with alpha has 2 - 1 = 1, RGBA has 4 - 1 = 3.
    // Grey layouts get pure white and black, the two values that even the 1-bit case can store
    // exactly.
    const bool grey = c.spp - (c.alpha ? 1 : 0) == 1;
    // Left pixel white (or a colour), right pixel black.
    rep->setColor_atX_y(grey ? NSColor::whiteColor()
                             : NSColor::colorWithCalibratedRed_green_blue_alpha(1, 0.5f, 0, 1),
                        0, 0);
    rep->setColor_atX_y(NSColor::blackColor(), 1, 0);
    auto image = adopt(NSImage::alloc()->init());
    image->addRepresentation(rep.get());
    // The blue background matches neither expected pixel, so a layout that fails to draw cannot
    // pass by accident.
    Canvas canvas(2, 1, kBlue);
    image->drawInRect_fromRect_operation_fraction(NSMakeRect(0, 0, 2, 1), NSZeroRect,
                                                  NSCompositingOperationCopy, 1);
    // The green component 0.5 falls between 127 and 128 in eight bits, which the tolerance of 1 in
    // the comparison covers.
    const RGBA left = grey ? kWhite : RGBA{255, 128, 0, 255};
    EXPECT_TRUE(near(canvas.at(0, 0), left, 1)) << c.what << " " << canvas.at(0, 0);
    EXPECT_TRUE(near(canvas.at(1, 0), (RGBA{0, 0, 0, 255}), 1)) << c.what << " " << canvas.at(1, 0);
  }
}

}  // namespace
