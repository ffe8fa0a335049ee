// Colour spaces by kind and by name, and CGColor.
#include "cg_test_support.h"
#include "corefoundation/cf_string.h"
#include "foundation/ns_string.h"

using namespace cgtest;

namespace {

// Exercises colour spaces and colours through the C calls, on a fixture that fails a test if
// platform objects outlive it. The table-driven test therefore balances its references by hand,
// while the colour test hands each new object to a Ref through adopt, which releases it at scope
// end.
class ColorTest : public BooksTest {};

TEST_F(ColorTest, SpacesReportTheirModelAndComponents) {
  struct Case {
    CGColorSpaceRef space;
    CGColorSpaceModel model;
    size_t components;
    // Null marks a device space, for which CGColorSpaceCopyName must return null.
    CFStringRef name;
  } cases[] = {
      {CGColorSpaceCreateDeviceRGB(), kCGColorSpaceModelRGB, 3, nullptr},
      {CGColorSpaceCreateDeviceGray(), kCGColorSpaceModelMonochrome, 1, nullptr},
      {CGColorSpaceCreateDeviceCMYK(), kCGColorSpaceModelCMYK, 4, nullptr},
      {CGColorSpaceCreateWithName(kCGColorSpaceGenericRGB), kCGColorSpaceModelRGB, 3,
       kCGColorSpaceGenericRGB},
      {CGColorSpaceCreateWithName(kCGColorSpaceSRGB), kCGColorSpaceModelRGB, 3, kCGColorSpaceSRGB},
      {CGColorSpaceCreateWithName(kCGColorSpaceGenericGray), kCGColorSpaceModelMonochrome, 1,
       kCGColorSpaceGenericGray},
      {CGColorSpaceCreateWithName(CFSTR("kCGColorSpaceGenericCMYK")), kCGColorSpaceModelCMYK, 4,
       kCGColorSpaceGenericCMYK},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.space);
    EXPECT_EQ(CGColorSpaceGetModel(c.space), c.model);
    EXPECT_EQ(CGColorSpaceGetNumberOfComponents(c.space), c.components);
    EXPECT_EQ(CFGetTypeID(c.space), CGColorSpaceGetTypeID());
    CFStringRef name = CGColorSpaceCopyName(c.space);
    if (c.name) {
      ASSERT_TRUE(name);
      EXPECT_TRUE(name->isEqualToString(c.name));
    } else {
      EXPECT_EQ(name, nullptr);
    }
    // The copied name is owned here, and CFRelease must not be given null, which device spaces
    // yield.
    if (name) CFRelease(name);
    EXPECT_EQ(CGColorSpaceRetain(c.space), c.space);
    // Two releases: one for the retain just above, one for the reference the table's Create call
    // returned.
    CGColorSpaceRelease(c.space);
    CGColorSpaceRelease(c.space);
  }
  // Failed creations return null, so these leave nothing to release.
  EXPECT_EQ(CGColorSpaceCreateWithName(CFSTR("kCGColorSpaceNoSuchThing")), nullptr);
  EXPECT_EQ(CGColorSpaceCreateWithName(nullptr), nullptr);
  EXPECT_EQ(CGColorSpaceGetNumberOfComponents(nullptr), 0u);
  EXPECT_EQ(CGColorSpaceGetModel(nullptr), kCGColorSpaceModelUnknown);
  EXPECT_NE(CGImageGetTypeID(), CGColorSpaceGetTypeID());
  EXPECT_NE(CGContextGetTypeID(), CGImageGetTypeID());
}

TEST_F(ColorTest, ColoursKeepTheirComponentsClamped) {
  auto space = rgb();
  // Three colour components, then alpha. Green 1.5 must come back as 1 and blue -1 as 0.
  const CGFloat c[4] = {0.25f, 1.5f, -1, 0.5f};
  auto color = adopt(CGColorCreate(space.get(), c));
  ASSERT_TRUE(color);
  // The count includes alpha: 3 + 1 here, 1 + 1 for the grey below.
  EXPECT_EQ(CGColorGetNumberOfComponents(color.get()), 4u);
  const CGFloat* got = CGColorGetComponents(color.get());
  EXPECT_FLOAT_EQ(got[0], 0.25f);
  EXPECT_FLOAT_EQ(got[1], 1);
  EXPECT_FLOAT_EQ(got[2], 0);
  EXPECT_FLOAT_EQ(CGColorGetAlpha(color.get()), 0.5f);
  // Compares pointers: the colour must report the very space it was given, not an equal one.
  EXPECT_EQ(CGColorGetColorSpace(color.get()), space.get());
  auto copy = adopt(CGColorCreateCopyWithAlpha(color.get(), 1));
  EXPECT_FLOAT_EQ(CGColorGetAlpha(copy.get()), 1);
  // Only alpha differs, 1 against 0.5, so equality has to take alpha into account.
  EXPECT_FALSE(CGColorEqualToColor(copy.get(), color.get()));
  auto same = adopt(CGColorCreateCopy(color.get()));
  EXPECT_TRUE(CGColorEqualToColor(same.get(), color.get()));
  auto grey = adopt(CGColorCreateGenericGray(0.5f, 1));
  EXPECT_EQ(CGColorGetNumberOfComponents(grey.get()), 2u);
  EXPECT_EQ(CGColorCreate(nullptr, c), nullptr);
}

}  // namespace
