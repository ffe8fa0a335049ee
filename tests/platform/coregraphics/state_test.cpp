// The graphics state: transforms, clipping, save and restore, colours, antialiasing.
#include <cmath>
#include <numbers>

#include "cg_test_support.h"

using namespace cgtest;

namespace {

// These are compared for exact equality with stored premultiplied bytes, so a pixel that is only
// partly covered matches none of them.
const RGBA kNone{0, 0, 0, 0};
const RGBA kRed{255, 0, 0, 255};
const RGBA kBlue{0, 0, 255, 255};

// Rows of the context from the top, as text: '#' red, 'b' blue, '.' clear, '?' other.
std::vector<std::string> picture(CGContextRef c) {
  std::vector<std::string> rows;
  for (size_t y = 0; y < CGBitmapContextGetHeight(c); ++y) {
    std::string row;
    for (size_t x = 0; x < CGBitmapContextGetWidth(c); ++x) {
      RGBA p = rgbaAt(c, x, y);
      // An antialiased edge or a slightly wrong colour shows as '?', so comparing pictures also
      // checks that edges are sharp.
      row += p == kRed ? '#' : p == kBlue ? 'b' : p == kNone ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

using Rows = std::vector<std::string>;

class StateTest : public BooksTest {};

TEST_F(StateTest, TransformsMoveAndScaleFills) {
  auto c = rgbaContext(6, 4);
  CGContextSetRGBFillColor(c.get(), 1, 0, 0, 1);
  // The later call acts first on a point: it is scaled by (2, 1), then moved by (2, 1). The
  // translation therefore stays unscaled at tx 2, and the 1 by 2 rectangle covers x 2..4 and y
  // 1..3.
  CGContextTranslateCTM(c.get(), 2, 1);
  CGContextScaleCTM(c.get(), 2, 1);
  CGAffineTransform t = CGContextGetCTM(c.get());
  EXPECT_EQ(t.a, 2);
  EXPECT_EQ(t.tx, 2);
  EXPECT_EQ(t.ty, 1);
  CGContextFillRect(c.get(), CGRectMake(0, 0, 1, 2));
  EXPECT_EQ(picture(c.get()), (Rows{"......", "..##..", "..##..", "......"}));
}

TEST_F(StateTest, AFlippedTransformPutsTheOriginAtTheTop) {
  auto c = rgbaContext(3, 3);
  // Maps y to 3 - y, so the unit square at the origin lands on y 2..3, which is the top row of the
  // picture.
  CGContextConcatCTM(c.get(), CGAffineTransformMake(1, 0, 0, -1, 0, 3));
  CGContextSetRGBFillColor(c.get(), 1, 0, 0, 1);
  CGContextFillRect(c.get(), CGRectMake(0, 0, 1, 1));
  EXPECT_EQ(picture(c.get()), (Rows{"#..", "...", "..."}));
}

TEST_F(StateTest, QuarterTurnsStayPixelExact) {
  auto c = rgbaContext(4, 3);
  CGContextTranslateCTM(c.get(), 4, 0);
  CGContextRotateCTM(c.get(), float(std::numbers::pi / 2));  // (x, y) -> (4 - y, x)
  CGContextSetRGBFillColor(c.get(), 1, 0, 0, 1);
  CGContextFillRect(c.get(), CGRectMake(0, 0, 2, 1));
  // The rectangle becomes x 3..4 and y 0..2. The cosine of a float pi/2 is not exactly zero, and
  // this exact comparison demands that such an error leave no partly covered pixel.
  EXPECT_EQ(picture(c.get()), (Rows{"....", "...#", "...#"}));
}

TEST_F(StateTest, RotatedFillsCoverTheirShape) {
  auto c = rgbaContext(9, 9);
  // Puts the origin at the centre of pixel (4, 4). The turned square is then a diamond reaching 2
  // * sqrt(2), about 2.83, from there along each axis.
  CGContextTranslateCTM(c.get(), 4.5f, 4.5f);
  CGContextRotateCTM(c.get(), float(std::numbers::pi / 4));
  CGContextSetRGBFillColor(c.get(), 1, 0, 0, 1);
  CGContextFillRect(c.get(), CGRectMake(-2, -2, 4, 4));
  EXPECT_EQ(rgbaAt(c.get(), 4, 4), kRed);
  EXPECT_EQ(rgbaAt(c.get(), 4, 3), kRed);
  EXPECT_EQ(rgbaAt(c.get(), 0, 0), kNone);
  EXPECT_EQ(rgbaAt(c.get(), 8, 8), kNone);
  // The corner of this pixel nearest the centre is 1.5 away on both axes. Their sum, 3, exceeds
  // 2.83, so not even part of the pixel is covered.
  EXPECT_EQ(rgbaAt(c.get(), 2, 2), kNone);  // outside the diamond
  int partial = 0;
  for (size_t y = 0; y < 9; ++y)
    for (size_t x = 0; x < 9; ++x) {
      RGBA p = rgbaAt(c.get(), x, y);
      if (p.a > 0 && p.a < 255) ++partial;
    }
  EXPECT_GT(partial, 8);  // antialiased edges
}

TEST_F(StateTest, ClipsIntersectAndComeBackWithRestore) {
  auto c = rgbaContext(5, 4);
  CGContextSetRGBFillColor(c.get(), 1, 0, 0, 1);
  CGContextSaveGState(c.get());
  CGContextClipToRect(c.get(), CGRectMake(1, 1, 3, 2));
  // Clips only narrow: x 1..4 and y 1..3 met with x 2..7 and y 0..5 leaves x 2..4 and y 1..3.
  CGContextClipToRect(c.get(), CGRectMake(2, 0, 5, 5));
  CGRect box = CGContextGetClipBoundingBox(c.get());
  EXPECT_TRUE(CGRectEqualToRect(box, CGRectMake(2, 1, 2, 2)));
  CGContextFillRect(c.get(), CGRectMake(0, 0, 5, 4));
  EXPECT_EQ(picture(c.get()), (Rows{".....", "..##.", "..##.", "....."}));
  CGContextRestoreGState(c.get());
  // One restore undoes both clips, since both were set after the save. The blue column at x 0,
  // which they excluded, can then be painted.
  EXPECT_TRUE(CGRectEqualToRect(CGContextGetClipBoundingBox(c.get()), CGRectMake(0, 0, 5, 4)));
  CGContextSetRGBFillColor(c.get(), 0, 0, 1, 1);
  CGContextFillRect(c.get(), CGRectMake(0, 0, 1, 4));
  EXPECT_EQ(picture(c.get()), (Rows{"b....", "b.##.", "b.##.", "b...."}));
}

TEST_F(StateTest, ClipAppliesThroughTheTransformAndToImages) {
  auto c = rgbaContext(4, 4);
  CGContextScaleCTM(c.get(), 2, 2);
  // The clip is given in user space, so the scale of 2 makes it the lower left 2 by 2 pixels.
  CGContextClipToRect(c.get(), CGRectMake(0, 0, 1, 1));
  auto space = rgb();
  std::vector<uint8_t> red(16 * 4);
  for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
  auto image = imageFromBytes(red, 4, 4, 8, 32, 16, space.get(), kCGImageAlphaPremultipliedLast);
  // The image rectangle scales to the full 4 by 4 context, so the clear pixels in the picture are
  // due to the clip alone.
  CGContextDrawImage(c.get(), CGRectMake(0, 0, 2, 2), image.get());
  EXPECT_EQ(picture(c.get()), (Rows{"....", "....", "##..", "##.."}));
}

TEST_F(StateTest, SaveAndRestoreCoverColourAlphaModeAndTransform) {
  auto c = rgbaContext(3, 1);
  CGContextSetRGBFillColor(c.get(), 1, 0, 0, 1);
  CGContextSaveGState(c.get());
  // Every setting changed from here on would show if it outlived the restore: blue instead of red,
  // a faded or erased pixel, or a fill one pixel to the right.
  CGContextSetRGBFillColor(c.get(), 0, 0, 1, 1);
  CGContextSetAlpha(c.get(), 0.5f);
  CGContextSetBlendMode(c.get(), kCGBlendModeClear);
  CGContextSetInterpolationQuality(c.get(), kCGInterpolationNone);
  CGContextTranslateCTM(c.get(), 1, 0);
  CGContextRestoreGState(c.get());
  CGContextRestoreGState(c.get());  // unbalanced: ignored
  EXPECT_EQ(CGContextGetInterpolationQuality(c.get()), kCGInterpolationDefault);
  EXPECT_TRUE(CGAffineTransformIsIdentity(CGContextGetCTM(c.get())));
  CGContextFillRect(c.get(), CGRectMake(0, 0, 1, 1));
  EXPECT_EQ(picture(c.get()), (Rows{"#.."}));
}

TEST_F(StateTest, ClearIgnoresAlphaAndBlendMode) {
  auto c = rgbaContext(2, 1);
  CGContextSetRGBFillColor(c.get(), 1, 0, 0, 1);
  CGContextFillRect(c.get(), CGRectMake(0, 0, 2, 1));
  CGContextSetAlpha(c.get(), 0.25f);
  // An ordinary fill in this mode would leave the opaque red as it is, so a clear pixel shows that
  // CGContextClearRect bypasses the mode.
  CGContextSetBlendMode(c.get(), kCGBlendModeDestinationOver);
  CGContextClearRect(c.get(), CGRectMake(1, 0, 1, 1));
  EXPECT_EQ(picture(c.get()), (Rows{"#."}));
}

TEST_F(StateTest, FractionalEdgesAreCoveredInProportion) {
  auto c = rgbaContext(4, 1);
  CGContextSetRGBFillColor(c.get(), 1, 0, 0, 1);
  CGContextFillRect(c.get(), CGRectMake(0.25f, 0, 2.5f, 1));  // [0.25, 2.75)
  // Three quarters of the pixel are covered: 0.75 * 255 = 191.25, stored as 191. Pixel 2 is
  // covered from 2 to 2.75 and gives the same.
  EXPECT_EQ(rgbaAt(c.get(), 0, 0).a, 191);
  EXPECT_EQ(rgbaAt(c.get(), 1, 0).a, 255);
  EXPECT_EQ(rgbaAt(c.get(), 2, 0).a, 191);
  EXPECT_EQ(rgbaAt(c.get(), 3, 0).a, 0);

  // Without antialiasing a pixel is painted whole or not at all, depending on whether its centre
  // is inside. The centre 3.5 is beyond 2.75, so the last pixel stays clear.
  auto d = rgbaContext(4, 1);
  CGContextSetShouldAntialias(d.get(), false);
  CGContextSetRGBFillColor(d.get(), 1, 0, 0, 1);
  CGContextFillRect(d.get(), CGRectMake(0.25f, 0, 2.5f, 1));  // centres 0.5, 1.5, 2.5
  EXPECT_EQ(picture(d.get()), (Rows{"###."}));
}

TEST_F(StateTest, ColoursFromOtherSpacesAndColourObjects) {
  auto c = rgbaContext(4, 1);
  CGContextSetGrayFillColor(c.get(), 0.5f, 1);
  CGContextFillRect(c.get(), CGRectMake(0, 0, 1, 1));
  CGContextSetCMYKFillColor(c.get(), 1, 0, 1, 0, 1);
  CGContextFillRect(c.get(), CGRectMake(1, 0, 1, 1));
  auto color = adopt(CGColorCreateGenericRGB(0, 0, 1, 0.5f));
  CGContextSetFillColorWithColor(c.get(), color.get());
  CGContextFillRect(c.get(), CGRectMake(2, 0, 1, 1));
  auto g = gray();
  // The space must be set before the components, because it determines how the array is read: here
  // one grey value followed by alpha.
  CGContextSetFillColorSpace(c.get(), g.get());
  const CGFloat components[2] = {1, 1};
  CGContextSetFillColor(c.get(), components);
  CGContextFillRect(c.get(), CGRectMake(3, 0, 1, 1));
  // Half grey is 127.5, rounded up to 128. The half transparent blue below is stored
  // premultiplied, so its blue byte is 128 like its alpha.
  EXPECT_EQ(rgbaAt(c.get(), 0, 0), (RGBA{128, 128, 128, 255}));
  EXPECT_EQ(rgbaAt(c.get(), 1, 0), (RGBA{0, 255, 0, 255}));
  EXPECT_EQ(rgbaAt(c.get(), 2, 0), (RGBA{0, 0, 128, 128}));
  EXPECT_EQ(rgbaAt(c.get(), 3, 0), (RGBA{255, 255, 255, 255}));
}

TEST_F(StateTest, ImagesDrawTopRowAtTheTopOfTheirRectangle) {
  auto space = rgb();
  std::vector<uint8_t> bytes = {255, 0, 0, 255, 0, 0, 255, 255};  // red over blue
  auto image = imageFromBytes(bytes, 1, 2, 8, 32, 4, space.get(), kCGImageAlphaPremultipliedLast);
  auto c = rgbaContext(1, 2);
  CGContextDrawImage(c.get(), CGRectMake(0, 0, 1, 2), image.get());
  EXPECT_EQ(picture(c.get()), (Rows{"#", "b"}));
  // Under a flipping transform the image comes out upside down, as on the real system.
  auto d = rgbaContext(1, 2);
  // Maps y to 2 - y. The rectangle still covers the whole context, so only the order of the rows
  // changes.
  CGContextConcatCTM(d.get(), CGAffineTransformMake(1, 0, 0, -1, 0, 2));
  CGContextDrawImage(d.get(), CGRectMake(0, 0, 1, 2), image.get());
  EXPECT_EQ(picture(d.get()), (Rows{"b", "#"}));
  // A rectangle with a negative height is the same rectangle.
  auto e = rgbaContext(1, 2);
  // Starting at y 2 with height -2 spans y 0..2, and the image must not be flipped by it.
  CGContextDrawImage(e.get(), CGRectMake(0, 2, 1, -2), image.get());
  EXPECT_EQ(picture(e.get()), (Rows{"#", "b"}));
}

TEST_F(StateTest, DrawingOutsideTheContextIsHarmless) {
  auto c = rgbaContext(2, 2);
  CGContextSetRGBFillColor(c.get(), 1, 0, 0, 1);
  CGContextFillRect(c.get(), CGRectMake(-1e9f, -1e9f, 1, 1));
  // Coordinates this large do not fit an integer pixel index, and converting such a float to an
  // int is undefined in C++, so they have to be limited before any conversion.
  CGContextFillRect(c.get(), CGRectMake(1e30f, 0, 1e30f, 1));
  CGContextFillRect(c.get(), CGRectNull);
  CGContextFillRect(c.get(), CGRectMake(0, 0, NAN, 1));
  // This rectangle spans -1e30 to 1e30 on both axes and covers the context, so the picture shows
  // that drawing still works after the extreme, null and NaN rectangles.
  CGContextFillRect(c.get(), CGRectMake(-1e30f, -1e30f, 2e30f, 2e30f));
  EXPECT_EQ(picture(c.get()), (Rows{"##", "##"}));
}

}  // namespace
