// The minimal CGPath: building, transforming and measuring.
#include <numbers>

#include "cg_test_support.h"
#include "coregraphics/cg_path.h"

using namespace cgtest;

namespace {

// The tests share the BooksTest fixture and handle paths as plain references, so a path from a
// Create function stays alive until the test calls CGPathRelease on it.
class PathTest : public BooksTest {};

TEST_F(PathTest, RectanglesAndLinesHaveTheirBoundingBox) {
  CGMutablePathRef path = CGPathCreateMutable();
  EXPECT_TRUE(CGPathIsEmpty(path));
  EXPECT_TRUE(CGRectIsNull(CGPathGetPathBoundingBox(path)));
  CGPathAddRect(path, nullptr, CGRectMake(10, 20, -4, 5));  // standardised to x 6..10
  CGPathMoveToPoint(path, nullptr, 0, 30);
  CGPathAddLineToPoint(path, nullptr, 3, 31);
  EXPECT_FALSE(CGPathIsEmpty(path));
  // The box is the union of the rectangle, x 6..10 and y 20..25, with the points (0, 30) and (3,
  // 31): x 0..10 and y 20..31, hence a size of 10 by 11.
  EXPECT_TRUE(CGRectEqualToRect(CGPathGetPathBoundingBox(path), CGRectMake(0, 20, 10, 11)));
  EXPECT_TRUE(CGRectEqualToRect(CGPathGetBoundingBox(path), CGRectMake(0, 20, 10, 11)));
  EXPECT_TRUE(CGPointEqualToPoint(CGPathGetCurrentPoint(path), CGPointMake(3, 31)));
  // The rectangle gives a move, three lines and a close, and the separate line a move and a line.
  // That makes seven, with the close at index 4.
  ASSERT_EQ(path->elements().size(), 7u);
  EXPECT_EQ(path->elements()[4].type, kCGPathElementCloseSubpath);
  CGPathRelease(path);
}

TEST_F(PathTest, TransformedCopiesMoveEveryPointAndLeaveTheOriginal) {
  CGMutablePathRef path = CGPathCreateMutable();
  CGPathAddRect(path, nullptr, CGRectMake(0, 0, 2, 1));
  // A quarter turn takes (x, y) to (-y, x), so the 2 by 1 box becomes x -1..0 and y 0..2. The
  // checks allow 1e-5 because the cosine of a float pi/2 is not exactly zero.
  CGAffineTransform quarter = CGAffineTransformMakeRotation(float(std::numbers::pi / 2));
  CGPathRef turned = CGPathCreateCopyByTransformingPath(path, &quarter);
  ASSERT_TRUE(turned);
  CGRect box = CGPathGetPathBoundingBox(turned);
  EXPECT_NEAR(box.origin.x, -1, 1e-5);
  EXPECT_NEAR(box.size.width, 1, 1e-5);
  EXPECT_NEAR(box.size.height, 2, 1e-5);
  EXPECT_TRUE(CGRectEqualToRect(CGPathGetPathBoundingBox(path), CGRectMake(0, 0, 2, 1)));
  CGPathRef same = CGPathCreateCopyByTransformingPath(path, nullptr);
  EXPECT_TRUE(CGPathEqualToPath(same, path));
  EXPECT_NE(same, path);
  EXPECT_EQ(CGPathCreateCopyByTransformingPath(nullptr, &quarter), nullptr);
  CGAffineTransform shift = CGAffineTransformMakeTranslation(5, 5);
  // The transform is applied as the point is added: (1, 1) is stored as (6, 6), and the current
  // point reports that.
  CGPathMoveToPoint(path, &shift, 1, 1);
  EXPECT_TRUE(CGPointEqualToPoint(CGPathGetCurrentPoint(path), CGPointMake(6, 6)));
  CGPathRelease(same);
  CGPathRelease(turned);
  CGPathRelease(path);
}

}  // namespace
