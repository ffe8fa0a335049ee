// Host pictures and NSImageVOQ as host code uses them, through the loaded plug-in and
// its declarations, in the storage of the configuration (VOQ_TEST_PICTURES and the
// host's version and kind): pictures with masks become images and come back, images
// are scaled, faded and drawn into contexts, and rectangles of them and their masks
// become pictures. Every test checks the books, description and pixel locks included.
#include <gmock/gmock.h>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_color.h"
#include "appkit/ns_graphics_context.h"
#include "appkit/ns_image.h"
#include "coregraphics/cg_bitmap_context.h"
#include "foundation/ns_array.h"
#include "host/api/pictures.h"
#include "plugin/picture/picture_test_support.h"

namespace {

using namespace picturetest;
using voqhost::HostObject;
using voqhost::Value;

// Assigning the result to a namespace-scope constant registers the environment during static
// initialisation, before the tests run. GoogleTest owns and deletes the object, so the pointer
// must not be deleted here; nothing else reads it.
[[maybe_unused]] ::testing::Environment* const kQuickDraw =
    ::testing::AddGlobalTestEnvironment(new QuickDrawLoaded<LoadQuickDrawThroughPlugin>);

constexpr const char kClass[] = "NSImageVOQ";
// The whole declaration, default included, names which constructor to call. A mask left out by a
// test still travels as an explicit nil argument.
constexpr const char kPictureConstructor[] = "Constructor(image as Picture, mask as picture = nil)";
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;

// Shared helpers for the tests below. Most build their input with pictureWith or wrap, call the
// class by name or by full declaration, and compare the pixels that come back.
class PictureImages : public voqtest::PluginTest {
 protected:
  // A constructor that makes no image still yields an object here, so tests have to look at
  // ImageOf(...) for null and not at the returned object. An empty mask stands for nil.
  HostObject imageOf(const HostObject& pic, const HostObject& mask = {}) {
    return host().New(kClass, kPictureConstructor, {pic, mask});
  }
  HostObject wrap(NSImage* image) { return WrapImage(host(), image); }
  static HostObject picture(const Value& v) { return v.object(); }
  // A picture of the storage with the given pixels.
  static HostObject pictureWith(int w, int h, const std::vector<uint32_t>& rgb) {
    // The colours are in row order, w * h of them. They may come back changed by the storage,
    // which is why expected values are passed through Stored or stored.
    HostObject p = voqhost::newPicture(w, h);
    voqhost::setPixels(p, rgb);
    return p;
  }
  // The vector is taken by value, so the caller's list keeps the original colours.
  static std::vector<uint32_t> stored(std::vector<uint32_t> rgb) {
    for (uint32_t& c : rgb) c = Stored(c);
    return rgb;
  }
  // A new NSColorVOQ of the companion holding the colour; nil without the companion.
  HostObject colorObject(NSColor* color) {
    // The class is looked up first, so a run without it ends in an empty object that the caller
    // can test and skip on.
    HostObject object =
        host().findClass("NSColorVOQ") ? host().newInstance("NSColorVOQ") : HostObject();
    // The field is a plain pointer and the colour handed in is autoreleased, so the object needs a
    // reference of its own to outlive the pool.
    if (object) object.field<NSColor*>(0) = static_cast<NSColor*>(color->retain());
    return object;
  }
};

// ---- picture -> image -> picture

struct RoundTrip {
  const char* what;
  bool attachedMask;  // the picture's own mask, or one passed to the Constructor
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one PictureImages already has.
class PictureRoundTrips : public PictureImages, public ::testing::WithParamInterface<RoundTrip> {};

// Colours come back where the mask was black, the mask where it was black or white.
TEST_P(PictureRoundTrips, KeepColoursAndMask) {
  const int w = 4, h = 3;
  std::vector<uint32_t> colors, shades;
  for (int i = 0; i < w * h; ++i) {
    colors.push_back(kExactColors[size_t(i) % kExactColors.size()]);
    // Pixels 1, 4, 7 and 10 are white. With a width of 4 they fall in columns 1, 0, 3 and 2, so
    // the pattern shifts from row to row and a mix-up of rows and columns would show in the
    // comparison.
    shades.push_back(i % 3 == 1 ? kWhite : kBlack);
  }
  HostObject pic = pictureWith(w, h, colors);
  HostObject mask = pictureWith(w, h, shades);
  if (GetParam().attachedMask) voqhost::setPictureMask(pic, mask);
  // With an attached mask the constructor gets nil, so the alpha can come from nowhere but the
  // picture itself.
  HostObject image = imageOf(pic, GetParam().attachedMask ? HostObject() : mask);
  ASSERT_NE(ImageOf(image), nullptr);
  EXPECT_EQ(ImageOf(image)->size().width, float(w));
  EXPECT_EQ(ImageOf(image)->size().height, float(h));
  if (GetParam().attachedMask) {
    EXPECT_EQ(voqhost::pictureMask(pic), mask) << "the picture's mask is still its own";
  }

  HostObject back = picture(image.call("CopyPictureWithMask"));
  ASSERT_TRUE(back);
  ASSERT_EQ(voqhost::pictureWidth(back), w);
  ASSERT_EQ(voqhost::pictureHeight(back), h);
  HostObject backMask = voqhost::pictureMask(back);
  // Stops the test here, because the pixels of the mask are read next.
  ASSERT_TRUE(backMask) << "the image has alpha, so the picture has a mask";
  const std::vector<uint32_t> got = voqhost::pixels(back), gotMask = voqhost::pixels(backMask);
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(gotMask[i], shades[i]) << "mask at " << i;
    // White in the mask means alpha 0, and premultiplying by 0 turns the colour into 0. It cannot
    // be recovered, so colours are compared just where the mask is black.
    if (shades[i] == kBlack) {
      EXPECT_EQ(got[i], Stored(colors[i])) << "colour at " << i;
    }
  }
  // The variable back holds the one reference; a count of 2 would mean the call kept one that
  // nobody releases.
  EXPECT_EQ(back.refCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Masks, PictureRoundTrips,
                         ::testing::Values(RoundTrip{"given", false}, RoundTrip{"attached", true}),
                         [](const auto& info) { return std::string(info.param.what); });

// DrawnPixels gives ARGB, so the leading FF of the expected values is the opaque alpha. The way
// back is compared in RGB, as the storage keeps it.
TEST_F(PictureImages, APictureWithoutMaskBecomesAnOpaqueImage) {
  HostObject pic = pictureWith(3, 1, {0xFF0000, 0x00FF00, 0x0000FF});
  HostObject image = imageOf(pic);
  ASSERT_NE(ImageOf(image), nullptr);
  EXPECT_THAT(DrawnPixels(ImageOf(image)),
              ::testing::ElementsAre(0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu));
  HostObject back = picture(image.call("CopyPictureWithMask"));
  ASSERT_TRUE(back);
  EXPECT_EQ(voqhost::pixels(back), stored({0xFF0000, 0x00FF00, 0x0000FF}));
  // Compared as a truth value because both outcomes are right, depending on the host: where
  // HostImages() holds, a mask is expected even though the source picture had none.
  EXPECT_EQ(bool(voqhost::pictureMask(back)), HostImages())
      << "only a host's own image carries alpha for a picture without mask";
}

// The mask becomes premultiplied alpha with the remainders dropped.
TEST_F(PictureImages, TheMaskIsPremultiplied) {
  if (StorageDepth() < 24) GTEST_SKIP() << "the storage does not keep these colours";
  // Mask shade 0x64 is 100, giving alpha 255 - 100 = 155. Red 200 * 155 / 255 is 121.57, so 121
  // proves truncation where rounding would give 122. The second pixel has shade 255, hence alpha
  // 0, and its colour vanishes to zeros.
  HostObject image =
      imageOf(pictureWith(2, 1, {0xC80000, 0x3366FF}), pictureWith(2, 1, {0x646464, 0xFFFFFF}));
  ASSERT_NE(ImageOf(image), nullptr);
  NSArray* reps = ImageOf(image)->representations();
  // The cast below is unchecked, so the count and then the class are asserted before any bitmap
  // data is read through it.
  ASSERT_EQ(reps->count(), 1u);
  auto* rep = static_cast<NSBitmapImageRep*>(reps->objectAtIndex(0));
  ASSERT_TRUE(rep->isKindOfClass(NSBitmapImageRep::classObject()));
  EXPECT_EQ(rep->samplesPerPixel(), 4);
  // Two pixels of four samples, in the order red, green, blue, alpha, make the eight bytes
  // compared.
  const uint8_t* p = rep->bitmapData();
  EXPECT_THAT(std::vector<int>(p, p + 8), ::testing::ElementsAre(121, 0, 0, 155, 0, 0, 0, 0))
      << "red 200 under mask 100: alpha 155, red 200 * 155 / 255 = 121";
}

// Both directions are covered: the constructor gets a mask that is too narrow (3 for 4),
// initWithPicture one that is too tall (3 for 2). The constructor leaves an object without image,
// while initWithPicture reports false.
TEST_F(PictureImages, AMaskOfAnotherSizeGivesNoImage) {
  HostObject image = imageOf(voqhost::newPicture(4, 3), voqhost::newPicture(3, 3));
  EXPECT_EQ(ImageOf(image), nullptr);
  HostObject other = host().New(kClass, "Constructor");
  EXPECT_FALSE(other
                   .call("initWithPicture(img as picture, mask as picture = nil) as boolean",
                         {voqhost::newPicture(2, 2), voqhost::newPicture(2, 3)})
                   .boolean());
  EXPECT_EQ(ImageOf(other), nullptr) << "the old image is gone too";
  // A failed call does not spoil the object: it accepts a picture afterwards, with an explicit nil
  // as mask. A nil picture is then refused even though the object holds an image.
  EXPECT_TRUE(other
                  .call("initWithPicture(img as picture, mask as picture = nil) as boolean",
                        {voqhost::newPicture(2, 2), nullptr})
                  .boolean());
  EXPECT_FALSE(other.call("initWithPicture", {nullptr, nullptr}).boolean());
}

// Reading a GWorld of 16 or 8 bits goes through a 32-bit copy the host draws.
TEST_F(PictureImages, ShallowGWorldsAreReadThroughACopy) {
  if (StorageDepth() >= 24 || ConsoleStorage()) GTEST_SKIP() << "for 16- and 8-bit GWorlds";
  HostObject pic = pictureWith(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
  HostObject mask = voqhost::pictureMask(pic, true);
  // Counted after the picture and its mask exist, so that the difference covers just what reading
  // makes. The check below is a lower bound, since more than one picture may be created on the
  // way.
  const long made = host().calls("newPicture");
  HostObject image = imageOf(pic);
  EXPECT_GE(host().calls("newPicture"), made + 1) << "a copy was made";
  EXPECT_THAT(DrawnPixels(ImageOf(image)),
              ::testing::ElementsAre(0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu));
  // The mask must be the same object as before, not merely one with equal pixels.
  EXPECT_EQ(voqhost::pictureMask(pic), mask) << "the mask is back after the copy";
}

TEST_F(PictureImages, AModernHostGivesItsOwnImage) {
  if (Storage() != voqhost::PictureStorage::Modern || voqtest::HostVersion().value_or(0) < 2016.0)
    GTEST_SKIP() << "for modern hosts from 2016";
  HostObject pic = pictureWith(3, 2, std::vector<uint32_t>(6, 0x00FF00));
  // The log of calls may already have entries, so its length is noted first and serves as the
  // index of the new entry.
  const size_t before = voqhost::copyOSHandleCalls().size();
  HostObject image = imageOf(pic);
  auto calls = voqhost::copyOSHandleCalls();
  ASSERT_EQ(calls.size(), before + 1) << "the host's NSImage is taken as it is";
  EXPECT_EQ(calls[before].type, voqhost::kHandleNSImage);
  EXPECT_EQ(calls[before].scale, 4.0);
  EXPECT_EQ(calls[before].width, 3);
  EXPECT_EQ(calls[before].height, 2);
  // A count of 2 would mean that the reference received from the host had been retained once more
  // and would leak.
  EXPECT_EQ(ImageOf(image)->retainCount(), 1u) << "the object holds the one reference";
}

// ---- image -> picture

TEST_F(PictureImages, RectanglesAreClippedToTheImage) {
  std::vector<uint32_t> argb(100 * 50, 0xFF0000FF);
  // The pixel list starts with the top row, so the bottom row is number 49 and fills entries 4900
  // to 4999.
  for (int x = 0; x < 100; ++x) argb[size_t(49 * 100 + x)] = 0xFFFF0000;  // the bottom row red
  HostObject image = wrap(NewTestImage(100, 50, argb));
  const char* rect =
      "CopyPictureRect(x as integer, y as integer, w as integer, h as integer, CGColorSpace as "
      "Variant = nil, BackgroundColor as NSColorVOQ = nil) as picture";
  // From x = 90 the image has 100 - 90 = 10 columns left, so a width of 20 is cut to 10. A height
  // of 0 asks for everything up to the edge, here 50.
  HostObject clipped = picture(image.call(rect, {90, 0, 20, 0}));
  ASSERT_TRUE(clipped);
  EXPECT_EQ(voqhost::pictureWidth(clipped), 10);
  EXPECT_EQ(voqhost::pictureHeight(clipped), 50);
  // Width 0 again means the full width, so just the height is limited. The single row at y = 0 is
  // the red one that stands last in the pixel list.
  HostObject bottom = picture(image.call(rect, {0, 0, 0, 1}));
  ASSERT_TRUE(bottom);
  EXPECT_EQ(voqhost::pictureHeight(bottom), 1);
  EXPECT_EQ(voqhost::pixel(bottom, 5, 0), 0xFF0000u) << "y counts from the bottom";
  // Pixel (0, 0) of a picture is its top left, which lies in the blue part; the red row is at the
  // picture's bottom.
  EXPECT_EQ(voqhost::pixel(clipped, 0, 0), 0x0000FFu);
  // An origin on the far edge (100 or 50) leaves nothing, and negative origins or sizes are
  // refused, not clipped. Naming the type of the first element lets the compiler deduce it for the
  // other braced lists.
  for (auto args : {std::vector<Value>{100, 0, 20, 0},
                    {0, 50, 0, 0},
                    {-1, 0, 0, 0},
                    {0, -1, 0, 0},
                    {0, 0, -5, 10},
                    {0, 0, 10, -5}})
    EXPECT_TRUE(image.call(rect, args).isNil()) << args[0].describe() << " " << args[2].describe();
  EXPECT_EQ(voqhost::cacheClears(clipped), 1);
  EXPECT_EQ(clipped.refCount(), 1);
}

TEST_F(PictureImages, ABackgroundColourIsDrawnUnderTheImage) {
  // One fully transparent pixel and one opaque one: the first shows what lies beneath, the second
  // must hide it.
  HostObject image = wrap(NewTestImage(2, 1, {0x00000000, 0xFF00FF00}));
  HostObject plain = picture(image.call("CopyPicture"));
  ASSERT_TRUE(plain);
  EXPECT_EQ(voqhost::pixels(plain), (std::vector<uint32_t>{0x000000, 0x00FF00}))
      << "copied: the transparent pixel is black";
  HostObject red = colorObject(NSColor::colorWithDeviceRed_green_blue_alpha(1, 0, 0, 1));
  // The check without a background has already run at this point; the skip leaves out just the
  // half that needs a colour object.
  if (!red) GTEST_SKIP() << "NSColorVOQ is the companion's";
  // The first argument is the colour space, so nil has to be passed to reach the background
  // colour.
  HostObject over = picture(image.call("CopyPicture", {nullptr, red}));
  ASSERT_TRUE(over);
  EXPECT_EQ(voqhost::pixels(over), (std::vector<uint32_t>{0xFF0000, 0x00FF00}))
      << "source over the background";
}

// An integer in the Variant is no colour space. The two results are compared with each other, not
// with fixed values, so the test holds whatever the storage does to these colours.
TEST_F(PictureImages, ForeignColourSpacesCountAsNone) {
  HostObject image = wrap(NewTestImage(2, 1, {0xFF336699, 0x80FFFFFF}));
  HostObject plain = picture(image.call("CopyPicture"));
  HostObject odd = picture(image.call("CopyPicture", {host().variant(5), nullptr}));
  ASSERT_TRUE(plain && odd);
  EXPECT_EQ(voqhost::pixels(odd), voqhost::pixels(plain));
}

// Masks run opposite to alpha: alpha 255 gives 0 (black) and alpha 0 gives 255 (white). The colour
// 0x123456 is the same in both images, so it cannot be the cause of the difference.
TEST_F(PictureImages, MasksShowTheAlpha) {
  HostObject opaque = wrap(NewTestImage(3, 2, std::vector<uint32_t>(6, 0xFF123456)));
  HostObject clear = wrap(NewTestImage(3, 2, std::vector<uint32_t>(6, 0x00123456)));
  HostObject black = picture(opaque.call("CopyMask"));
  HostObject white = picture(clear.call("CopyMask"));
  ASSERT_TRUE(black && white);
  EXPECT_EQ(voqhost::pixels(black), std::vector<uint32_t>(6, kBlack));
  EXPECT_EQ(voqhost::pixels(white), std::vector<uint32_t>(6, kWhite));
  EXPECT_GE(voqhost::cacheClears(black), 1) << "the writer told the host";
  EXPECT_EQ(black.refCount(), 1) << "the caller's reference only";
}

// The limit is tested from both sides: 32767, the largest signed 16-bit value, still gives a mask,
// and 32768 does not. The height stays at 1 to keep the pixel lists small.
TEST_F(PictureImages, MasksStopAtTheWritersLimit) {
  HostObject wide = wrap(NewTestImage(32768, 1, std::vector<uint32_t>(32768, 0xFF0000FF)));
  EXPECT_TRUE(wide.call("CopyMask").isNil()) << "32768 points is beyond the writer";
  HostObject whole = picture(wide.call("CopyPicture"));
  // The outcome for the whole picture depends on the storage, unlike that of the mask, which is
  // nil in both cases.
  if (ConsoleStorage()) {
    ASSERT_TRUE(whole) << "the picture itself has no such limit";
    EXPECT_EQ(voqhost::pictureWidth(whole), 32768);
  } else {
    EXPECT_FALSE(whole) << "GWorld coordinates end at 32767: the host makes no picture";
  }
  HostObject narrow = wrap(NewTestImage(32767, 1, std::vector<uint32_t>(32767, 0xFF0000FF)));
  EXPECT_FALSE(narrow.call("CopyMask").isNil());
}

TEST_F(PictureImages, ImagesWithoutAlphaGiveNoMask) {
  HostObject pic = pictureWith(2, 1, {0xFF0000, 0x0000FF});
  HostObject image = imageOf(pic);
  NSArray* reps = ImageOf(image)->representations();
  // Alpha has to be switched off by hand in every representation, because an image made from a
  // picture without mask may still carry it.
  for (NSUInteger i = 0; i < reps->count(); ++i)
    static_cast<NSImageRep*>(reps->objectAtIndex(i))->setAlpha(false);
  HostObject back = picture(image.call("CopyPictureWithMask"));
  ASSERT_TRUE(back);
  EXPECT_FALSE(voqhost::pictureMask(back));
}

// The image is valid and the rectangle lies inside it, so the nil comes from the methods
// themselves and not from bad input.
TEST_F(PictureImages, NoPicturesWithAlphaChannels) {
  HostObject image = wrap(NewTestImage(2, 2, std::vector<uint32_t>(4, 0xFF00FF00)));
  EXPECT_TRUE(image.call("CopyPictureWithAlpha").isNil());
  EXPECT_TRUE(image.call("CopyPictureWithAlphaRect", {0, 0, 1, 1}).isNil());
}

TEST_F(PictureImages, EmptyObjectsGiveNothing) {
  // No constructor is named here, so the object exists without an image. Every call on it must
  // answer nil.
  HostObject empty = host().newInstance(kClass);
  for (const char* method :
       {"CopyPicture", "CopyMask", "CopyPictureWithMask", "CopyPictureWithAlpha"})
    EXPECT_TRUE(empty.call(method).isNil()) << method;
  EXPECT_TRUE(empty.call("CopyPictureRect", {0, 0, 1, 1}).isNil());
  EXPECT_TRUE(empty.call("imageByFadingToFraction", {0.5}).isNil());
  EXPECT_TRUE(
      empty
          .call("imageByScalingToSize(width as double, height as double) as NSImageVOQ", {2.0, 2.0})
          .isNil());
  // A width of 0.4 becomes 0 as an integer while the height of 3 is fine, so one empty side is
  // enough to give nothing. This image is not nil, which makes it a different path from the object
  // above.
  NSImage* tiny = NSImage::alloc()->initWithSize(NSMakeSize(0.4f, 3));
  HostObject zero = wrap(tiny);
  // Gives back the reference that alloc returned to the test, once the image is wrapped.
  tiny->release();
  EXPECT_TRUE(zero.call("CopyPicture").isNil()) << "a size that truncates to 0";
  EXPECT_TRUE(zero.call("CopyMask").isNil());
}

// ---- scaling and fading

struct Scaling {
  // The size of the source image, the size asked for, and the size expected back.
  float fromW, fromH;
  double toW, toH;
  float gotW, gotH;
};

class ProportionalScaling : public PictureImages, public ::testing::WithParamInterface<Scaling> {};

TEST_P(ProportionalScaling, MatchesTheLongerSide) {
  const Scaling& c = GetParam();
  HostObject image = wrap(NewTestImage(
      int(c.fromW), int(c.fromH), std::vector<uint32_t>(size_t(c.fromW * c.fromH), 0xFF808080)));
  HostObject scaled =
      image
          .call("imageByScalingToSize(width as double, height as double) as NSImageVOQ",
                {c.toW, c.toH})
          .object();
  ASSERT_TRUE(scaled);
  // Exact comparison of floats is fine here, since the expected sizes are whole numbers and the
  // factors 1/2 and 1/4 are exact in binary.
  EXPECT_EQ(ImageOf(scaled)->size().width, c.gotW);
  EXPECT_EQ(ImageOf(scaled)->size().height, c.gotH);
}

// The longer side of the image sets the factor. For 200 x 100 into 50 x 10 it is 50 / 200, giving
// 50 x 25, which is taller than asked: the request is not a box to fit into. For 100 x 200 the
// height decides, 100 / 200, giving 50 x 100. A square has no longer side and takes the requested
// 80 x 40 as it is.
INSTANTIATE_TEST_SUITE_P(Sizes, ProportionalScaling,
                         ::testing::Values(Scaling{200, 100, 100, 100, 100, 50},
                                           Scaling{200, 100, 50, 10, 50, 25},
                                           Scaling{100, 200, 100, 100, 50, 100},
                                           Scaling{100, 100, 80, 40, 80, 40}));

// With nothing to scale or fade, the result must still be a separate NSImage, so that changing one
// object's image leaves the other alone.
TEST_F(PictureImages, ScalingToTheOwnSizeCopies) {
  HostObject image = wrap(NewTestImage(4, 2, std::vector<uint32_t>(8, 0xFF0000FF)));
  HostObject same = image
                        .call(
                            "imageByScalingToSize(width as double, height as double, fraction "
                            "as double) as NSImageVOQ",
                            {4.0, 2.0, 1.0})
                        .object();
  ASSERT_TRUE(same);
  EXPECT_NE(ImageOf(same), ImageOf(image)) << "a copy";
  EXPECT_EQ(ImageOf(same)->size().width, 4.0f);
  HostObject faded = image.call("imageByFadingToFraction", {1.0}).object();
  ASSERT_TRUE(faded);
  EXPECT_NE(ImageOf(faded), ImageOf(image));
  EXPECT_EQ(DrawnPixels(ImageOf(faded)), DrawnPixels(ImageOf(image)));
}

TEST_F(PictureImages, FadingDrawsWithTheFraction) {
  HostObject image = wrap(NewTestImage(2, 2, std::vector<uint32_t>(4, 0xFFFF0000)));
  HostObject faded = image.call("imageByFadingToFraction", {0.5}).object();
  ASSERT_TRUE(faded);
  EXPECT_EQ(ImageOf(faded)->size().width, 2.0f);
  // Half of 255 is 127.5, so 127 and 128 are both accepted. Red falls along with alpha, from 255
  // to about 128, because the pixels are premultiplied.
  const uint32_t px = DrawnPixels(ImageOf(faded))[0];
  EXPECT_NEAR(double(px >> 24), 128, 1) << std::hex << px;
  EXPECT_NEAR(double(px >> 16 & 0xFF), 128, 1) << std::hex << px;
}

TEST_F(PictureImages, FlippingMakesAFlippedImage) {
  HostObject image = wrap(NewTestImage(1, 2, {0xFFFF0000, 0xFF0000FF}));
  const char* full =
      "imageByScalingToSize(width as double, height as double, fraction as double, flip as "
      "boolean, proportionally as boolean) as NSImageVOQ";
  // Size and fraction equal those of the image, which without the flip would ask for no more than
  // a copy.
  HostObject flipped = image.call(full, {1.0, 2.0, 1.0, true, false}).object();
  ASSERT_TRUE(flipped);
  EXPECT_TRUE(ImageOf(flipped)->isFlipped()) << "no shortcut for a flip";
  HostObject plain = image.call(full, {1.0, 4.0, 1.0, false, false}).object();
  EXPECT_FALSE(ImageOf(plain)->isFlipped());
  EXPECT_EQ(ImageOf(plain)->size().height, 4.0f) << "not proportional";
}

// ---- drawing into contexts

class ContextDrawing : public PictureImages {
 protected:
  void SetUp() override {
    PictureImages::SetUp();
    // A context of the test's own is current; the drawing must leave it so.
    marker_ = NSGraphicsContext::graphicsContextWithGraphicsPort_flipped(context_.get(), NO);
    // The factory returns an autoreleased context. The retain keeps it alive until TearDown
    // compares and releases it.
    marker_->retain();
    NSGraphicsContext::setCurrentContext(marker_);
  }
  // The comparison comes first, before the current context is reset. The reset in turn precedes
  // the release, so the current context is not left naming an object the test has given up.
  void TearDown() override {
    EXPECT_EQ(NSGraphicsContext::currentContext(), marker_);
    NSGraphicsContext::setCurrentContext(nullptr);
    marker_->release();
    PictureImages::TearDown();
  }
  // The methods take the context as an integer, so the pointer is passed as a number. No reference
  // goes with it; context_ must outlive the call.
  long contextHandle() const { return reinterpret_cast<long>(context_.get()); }

  TestContext context_{2, 2};
  // Refers to the buffer of context_, so drawing shows up without fetching it again. It has to be
  // declared after context_, since members are initialised in order of declaration.
  const std::vector<uint32_t>& pixels_ = context_.pixels();
  NSGraphicsContext* marker_ = nullptr;
};

// The target rectangle has a size here, so the source can be scaled. The variant below takes a
// target point only, and its size arguments belong to the source.
constexpr const char kAtRect[] =
    "DrawIntoCGContextAtRect(cgcontext as integer, x as double, y as double, w as double, h as "
    "double, SourceX as double, SourceY as double, SourceW as double, SourceH as double, "
    "operation as integer, fraction as double) as boolean";
constexpr const char kAtPoint[] =
    "DrawIntoCGContextAtPoint(cgcontext as integer, x as double, y as double, sx as double, sy as "
    "double, SourceW as double, SourceH as double, operation as integer, fraction as double) as "
    "boolean";

TEST_F(ContextDrawing, DrawsScaledIntoTheRectangle) {
  HostObject image = wrap(NewTestImage(1, 1, {0xFF00FF00}));
  // The 1 x 1 source fills a target 2 wide and 1 high at the origin. The pixels are listed from
  // the top row, so y = 0 is found in the last two entries.
  EXPECT_TRUE(image.call(kAtRect, {contextHandle(), 0.0, 0.0, 2.0, 1.0, 0.0, 0.0, 1.0, 1.0, 1, 1.0})
                  .boolean());
  EXPECT_THAT(pixels_, ::testing::ElementsAre(0u, 0u, 0xFF00FF00u, 0xFF00FF00u))
      << "the lower row of the unflipped context";
}

TEST_F(ContextDrawing, DrawsAtAPoint) {
  HostObject image = wrap(NewTestImage(1, 1, {0xFFFF0000}));
  // The point (1, 1) is the right column of the upper row, as y grows upwards: row 0, column 1,
  // entry 0 * 2 + 1 = 1.
  EXPECT_TRUE(
      image.call(kAtPoint, {contextHandle(), 1.0, 1.0, 0.0, 0.0, 1.0, 1.0, 2, 1.0}).boolean());
  EXPECT_THAT(pixels_, ::testing::ElementsAre(0u, 0xFFFF0000u, 0u, 0u));
}

TEST_F(ContextDrawing, NeedsAContextAndAnImage) {
  HostObject image = wrap(NewTestImage(1, 1, {0xFFFF0000}));
  HostObject empty = host().newInstance(kClass);
  // These are the arguments that follow the context; with() puts the context in front, so one list
  // serves both the nil and the valid case.
  const std::vector<Value> rect = {0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 1.0, 1.0, 1, 1.0};
  const std::vector<Value> point = {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1, 1.0};
  // Inside the pairs the two declarations decay to const char*, which gives both pairs the same
  // type despite their different lengths.
  for (const auto& [method, rest] : {std::pair{kAtRect, rect}, std::pair{kAtPoint, point}}) {
    auto with = [&](long context) {
      std::vector<Value> args = {context};
      args.insert(args.end(), rest.begin(), rest.end());
      return args;
    };
    EXPECT_FALSE(image.call(method, with(0)).boolean());
    // The nil context raises an exception besides returning false. It is taken here, before the
    // next call, so that the checks below see the one from this call.
    voqhost::RaisedException raised = takeException();
    EXPECT_EQ(raised.className, "NilObjectException");
    EXPECT_EQ(raised.message, "CGContext is nil");
    EXPECT_FALSE(empty.call(method, with(contextHandle())).boolean());
  }
  // Both buffers' worth of refused calls must leave the context untouched, including the calls
  // where the context was valid and just the image was lacking.
  EXPECT_THAT(pixels_, ::testing::Each(0u));
}

}  // namespace
