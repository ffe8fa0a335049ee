// NSBitmapImageRepVOQ as host code uses it, through the loaded plug-in and its
// declarations: the Constructors (picture, sample parameters, data) and what they do to
// a bitmap the object held before, the shared factories with their errors, the sample
// layout, colour space, samples and CGImages of a bitmap, retagging, and the members
// in the order of the class's tables. Runs with the companion plug-in and without it.
#include <gmock/gmock.h>

#include <cstdint>
#include <string>
#include <vector>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_color.h"
#include "appkit/ns_color_space.h"
#include "coregraphics/cg_image.h"
#include "foundation/foundation.h"
#include "host/api/pictures.h"
#include "plugin/picture/picture_test_support.h"
#include "plugin/test_host.h"
#include "plugin/test_images.h"

namespace {

using voqhost::HostObject;
using voqhost::Value;

constexpr const char kClass[] = "NSBitmapImageRepVOQ";
// Used both to call the Constructor and as the text expected in the method table, so its spelling
// and capitals must match the declaration exactly.
constexpr const char kPlanes[] =
    "Constructor(pixelsWide as integer, pixelsHigh as integer, bitsPerSample as integer, "
    "samplesPerPixel as integer, hasAlpha as boolean, colorSpaceName as string, bytesPerRow as "
    "integer, bitsPerPixel as integer)";
constexpr const char kWithCGImage[] =
    "imageRepWithCGImage(CGImage as variant) as NSBitmapImageRepVOQ";
constexpr const char kWithCGImageRef[] =
    "imageRepWithCGImageRef(CGImageHandle as Integer) as NSBitmapImageRepVOQ";

// An object without a bitmap has the Handle 0, which comes back here as a null pointer. The
// pointer is borrowed: the host object keeps the reference.
NSBitmapImageRep* BitmapOf(const HostObject& object) {
  return reinterpret_cast<NSBitmapImageRep*>(object.get("Handle").integer());
}

// An opaque RGB bitmap as PNG data.
std::string PNGOf(NSInteger width, NSInteger height) {
  return voqtest::TestBitmapData(width, height, NSPNGFileType, nullptr, /*alpha=*/false);
}

using voqtest::RegisteredHostObject;

// The QuickDraw bundle the picture Constructor loads stays for the life of the process.
[[maybe_unused]] ::testing::Environment* const kQuickDraw = ::testing::AddGlobalTestEnvironment(
    new picturetest::QuickDrawLoaded<picturetest::LoadQuickDrawThroughPlugin>);

// Shared helpers for the tests below. The companion plug-in decides whether CGImageVOQ and
// NSColorSpaceVOQ objects can be had and whether registration can be checked, so many tests branch
// on it.
class BitmapClass : public voqtest::PluginTest {
 protected:
  static bool companion() { return voqtest::WithCompanion(); }
  HostObject planes(std::vector<Value> args) {
    return host().New(kClass, kPlanes, std::move(args));
  }
  HostObject ofData(const std::string& bytes) {
    return host().New(kClass, "Constructor(data as Memoryblock)", {host().memoryBlock(bytes)});
  }
  // Takes the exception left by the call just before and checks its class and its exact message.
  // Use it directly after the call that raises, so that a later check for a pending exception sees
  // only later calls.
  void expectRaised(const char* className, const char* message) {
    voqhost::RaisedException raised = takeException();
    EXPECT_EQ(raised.className, className);
    EXPECT_EQ(raised.message, message);
  }
};

TEST_F(BitmapClass, TheDataPlanesConstructorLeavesRowsAndPixelBitsToAppKit) {
  // Zero for the last two numbers lets AppKit work them out: 4 samples of 8 bits make 32 bits a
  // pixel, 8 pixels make 32 bytes a row, and 8 rows make a plane of 256 bytes.
  HostObject object = planes({8, 8, 8, 4, true, "NSCalibratedRGBColorSpace", 0, 0});
  NSBitmapImageRep* bitmap = BitmapOf(object);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->pixelsWide(), 8);
  EXPECT_EQ(bitmap->pixelsHigh(), 8);
  EXPECT_EQ(bitmap->bitsPerSample(), 8);
  EXPECT_EQ(bitmap->samplesPerPixel(), 4);
  EXPECT_TRUE(bitmap->hasAlpha());
  EXPECT_FALSE(bitmap->isPlanar());
  EXPECT_TRUE(bitmap->colorSpaceName()->isEqualToString(NSCalibratedRGBColorSpace));
  EXPECT_EQ(bitmap->retainCount(), 1u);
  if (companion()) {
    EXPECT_EQ(RegisteredHostObject(bitmap), nullptr) << "made, not registered";
  }

  EXPECT_EQ(object.get("bitsPerPixel").integer(), 32);
  EXPECT_EQ(object.get("bytesPerRow").integer(), 32);
  EXPECT_EQ(object.get("bytesPerPlane").integer(), 256);
  EXPECT_EQ(object.get("samplesPerPixel").integer(), 4);
  EXPECT_FALSE(object.get("isPlanar").boolean());
  EXPECT_EQ(object.get("numberOfPlanes").integer(), 1);
  EXPECT_EQ(object.get("bitmapFormat").integer(), 0);
  EXPECT_EQ(object.get("bitmapData").pointer(), bitmap->bitmapData());
  EXPECT_NE(bitmap->bitmapData(), nullptr) << "AppKit made the samples";

  // Sizes given by the caller are kept as they are. Three samples of 8 bits need only 24 bits, but
  // 32 is accepted with a spare byte, and 3 such pixels take 12 bytes, which fit the row of 16.
  HostObject wider = planes({3, 2, 8, 3, false, "NSDeviceRGBColorSpace", 16, 32});
  EXPECT_EQ(wider.get("bytesPerRow").integer(), 16);
  EXPECT_EQ(wider.get("bitsPerPixel").integer(), 32);
}

TEST_F(BitmapClass, SampleLayoutsAppKitRefusesLeaveTheObjectEmpty) {
  // Each row breaks one thing where it can: three samples with alpha do not fit an RGB space, and
  // 8 pixels of 32 bits need 32 bytes, not 4. The last two test sizes: the first overflows when
  // multiplied, while the second is a valid number, 2^40 pixels of 8 bytes or 2^43 bytes, that
  // cannot reasonably be allocated.
  const std::vector<std::vector<Value>> refused = {
      {8, 8, 8, 4, true, Value::nilString(), 0, 0},  // no colour space
      {8, 8, 8, 4, true, "", 0, 0},                  // an empty name is nil
      {8, 8, 8, 4, true, "NoSuchColorSpace", 0, 0},
      {0, 8, 8, 4, true, "NSCalibratedRGBColorSpace", 0, 0},
      {-1, -1, -1, -1, true, "NSCalibratedRGBColorSpace", -1, -1},
      {8, 8, 7, 4, true, "NSCalibratedRGBColorSpace", 0, 0},
      {8, 8, 8, 3, true, "NSCalibratedRGBColorSpace", 0, 0},
      {8, 8, 8, 4, true, "NSCalibratedRGBColorSpace", 4, 0},  // rows too short
      {INT64_MAX, INT64_MAX, 8, 4, true, "NSCalibratedRGBColorSpace", 0, 0},
      {1 << 20, 1 << 20, 16, 4, true, "NSCalibratedRGBColorSpace", 0, 0},
  };
  for (const std::vector<Value>& args : refused) {
    SCOPED_TRACE(args[0].describe() + ", " + args[5].describe());
    HostObject object = planes(args);
    // The host object itself is still made when AppKit refuses the layout; only its Handle is 0,
    // and no exception tells the caller.
    ASSERT_TRUE(object);
    EXPECT_EQ(object.get("Handle").integer(), 0);
  }
  EXPECT_FALSE(host().exceptionPending());
}

TEST_F(BitmapClass, TheDataConstructorDecodesTheFirstImage) {
  // The PNG is written without alpha, so three samples a pixel show that the layout comes from the
  // data and not from a fixed default.
  HostObject object = ofData(PNGOf(7, 5));
  EXPECT_EQ(object.get("pixelsWide").integer(), 7);
  EXPECT_EQ(object.get("pixelsHigh").integer(), 5);
  EXPECT_EQ(object.get("samplesPerPixel").integer(), 3);
  // Bytes that are no image and a nil MemoryBlock end alike: an empty object and no exception.
  for (const HostObject& empty :
       {ofData("not an image"),
        host().New(kClass, "Constructor(data as Memoryblock)", {Value::nilObject()})}) {
    EXPECT_EQ(empty.get("Handle").integer(), 0);
  }
  EXPECT_FALSE(host().exceptionPending());
}

// A second Constructor gives up the bitmap the object held; one that makes nothing
// leaves it empty.
TEST_F(BitmapClass, AConstructorCalledAgainReplacesTheBitmap) {
  HostObject object = planes({4, 4, 8, 4, true, "NSCalibratedRGBColorSpace", 0, 0});
  // Counted while the object holds its first bitmap. A replacement that leaked the old one would
  // raise the count by one, so an equal count after each call proves that one was made and one
  // given up.
  const long bitmaps = objc::liveInstances("NSBitmapImageRep");
  object.call("Constructor(data as Memoryblock)", {host().memoryBlock(PNGOf(9, 2))});
  EXPECT_EQ(objc::liveInstances("NSBitmapImageRep"), bitmaps);
  EXPECT_EQ(object.get("pixelsWide").integer(), 9);
  object.call(kPlanes, {2, 2, 8, 4, true, "NSCalibratedRGBColorSpace", 0, 0});
  EXPECT_EQ(object.get("pixelsWide").integer(), 2);
  EXPECT_EQ(objc::liveInstances("NSBitmapImageRep"), bitmaps);
  // Nothing replaces the bitmap this time, so the count falls by exactly one.
  object.call("Constructor(data as Memoryblock)", {Value::nilObject()});
  EXPECT_EQ(object.get("Handle").integer(), 0);
  EXPECT_EQ(objc::liveInstances("NSBitmapImageRep"), bitmaps - 1);
}

// The host's images of pictures, or the pixel maps of GWorlds: console picture records
// have neither, so there the picture is nil to the Constructor.
TEST_F(BitmapClass, ThePictureConstructorCopiesThePixelsAndRegisters) {
  HostObject picture = voqhost::newPicture(4, 3);
  voqhost::fillPicture(picture, 0xFF0000);
  // The object starts with a 2 by 2 bitmap so that the 4 by 3 picture shows both the replacement
  // and, where the picture is refused, that the old bitmap stays.
  HostObject object = planes({2, 2, 8, 4, true, "NSCalibratedRGBColorSpace", 0, 0});
  NSBitmapImageRep* before = BitmapOf(object);
  const long bitmaps = objc::liveInstances("NSBitmapImageRep");
  object.call("Constructor(pic as Picture)", {picture});
  // The refusal comes before the old bitmap is touched, so the same pointer must still be there.
  if (picturetest::ConsoleStorage()) {
    expectRaised("NilObjectException", "Image is nil");
    EXPECT_EQ(BitmapOf(object), before) << "nothing changes";
    return;
  }
  NSBitmapImageRep* bitmap = BitmapOf(object);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(objc::liveInstances("NSBitmapImageRep"), bitmaps) << "the old bitmap went";
  EXPECT_EQ(bitmap->pixelsWide(), 4);
  EXPECT_EQ(bitmap->pixelsHigh(), 3);
  {
    // The colour object is autoreleased, and the pool frees it before the checks that follow.
    objc::AutoreleasePool pool;
    CGFloat red = 0, green = 0, blue = 0, alpha = 0;
    // Pure red is kept exactly at every storage depth, so the components can be compared without a
    // tolerance. The point (2, 1) lies inside the 4 by 3 picture but outside the old 2 by 2
    // bitmap.
    bitmap->colorAtX_y(2, 1)->getRed_green_blue_alpha(&red, &green, &blue, &alpha);
    EXPECT_EQ(red, 1.0f);
    EXPECT_EQ(green, 0.0f);
    EXPECT_EQ(blue, 0.0f);
    EXPECT_EQ(alpha, 1.0f);
  }
  if (companion()) {
    // Registration ties the bitmap to this very host object, unlike the sample layout Constructor,
    // which leaves its bitmap unregistered.
    EXPECT_EQ(RegisteredHostObject(bitmap), object.get()) << "the picture's bitmap is registered";
  }

  // A nil picture raises and keeps the bitmap, whereas nil data given to the data Constructor
  // raises nothing and empties the object. Callers can see the difference, so both behaviours are
  // pinned.
  object.call("Constructor(pic as Picture)", {Value::nilObject()});
  expectRaised("NilObjectException", "Image is nil");
  EXPECT_EQ(BitmapOf(object), bitmap) << "a nil picture changes nothing";
  // The host still hands back the object when its Constructor raises, and its Handle is 0.
  HostObject nilPicture = host().New(kClass, "Constructor(pic as Picture)", {Value::nilObject()});
  expectRaised("NilObjectException", "Image is nil");
  EXPECT_EQ(nilPicture.get("Handle").integer(), 0);
}

TEST_F(BitmapClass, ImageRepWithDataIsTheRegisteredWrapper) {
  const char* decl = "imageRepWithData(data as Memoryblock) as NSBitmapImageRepVOQ";
  HostObject made = host().callShared(kClass, decl, {host().memoryBlock(PNGOf(6, 6))}).object();
  ASSERT_TRUE(made);
  EXPECT_EQ(made.className(), kClass);
  EXPECT_EQ(made.get("pixelsWide").integer(), 6);
  // References waiting in an autorelease pool are counted too, so 1 also shows that the factory
  // left none behind.
  EXPECT_EQ(BitmapOf(made)->retainCount(), 1u) << "the wrapper holds the only reference";
  if (companion()) {
    EXPECT_EQ(RegisteredHostObject(BitmapOf(made)), made.get());
  }
  // Data that cannot be decoded gives nil without an exception, while the CGImage factories below
  // raise.
  EXPECT_TRUE(host().callShared(kClass, decl, {host().memoryBlock(std::string("xx"))}).isNil());
  EXPECT_TRUE(host().callShared(kClass, decl, {Value::nilObject()}).isNil());
  EXPECT_FALSE(host().exceptionPending());
}

TEST_F(BitmapClass, ImageRepWithCGImageTakesOnlyCGImageVOQs) {
  // The parameter is a Variant, so its class is checked at run time. Nil fails that check and is
  // reported as a wrong class, not as a missing image.
  host().callShared(kClass, kWithCGImage, {Value::nilObject()});
  expectRaised("IllegalCastException", "CGImage must be a CGImageVOQ!");
  HostObject image = host().New("NSImageVOQ", "Constructor", {});
  EXPECT_TRUE(host().callShared(kClass, kWithCGImage, {image}).isNil());
  expectRaised("IllegalCastException", "CGImage must be a CGImageVOQ!");
  // The remaining cases need a CGImageVOQ, which only the companion provides.
  if (!companion()) return;

  // An object of the right class passes the cast but holds no image, so it reaches the second
  // check and raises the other exception.
  HostObject empty = host().newInstance("CGImageVOQ");
  EXPECT_TRUE(host().callShared(kClass, kWithCGImage, {empty}).isNil());
  expectRaised("NilObjectException", "CGImage is nil");

  CGImageRef cg = voqtest::NewTestCGImage(5, 4);
  HostObject wrapped = voqtest::NewCGImageObject(host(), cg);
  HostObject made = host().callShared(kClass, kWithCGImage, {wrapped}).object();
  ASSERT_TRUE(made);
  EXPECT_EQ(made.get("pixelsWide").integer(), 5);
  EXPECT_EQ(made.get("pixelsHigh").integer(), 4);
  // The new bitmap has one owner, its wrapper, as with the data factory.
  EXPECT_EQ(BitmapOf(made)->retainCount(), 1u);
  CGImageRelease(cg);
}

TEST_F(BitmapClass, ImageRepWithCGImageRefTakesTheRawImage) {
  // The handle is a plain Integer here, so there is no class to check and 0 raises the nil
  // exception directly.
  EXPECT_TRUE(host().callShared(kClass, kWithCGImageRef, {0}).isNil());
  expectRaised("NilObjectException", "CGImage is nil");
  CGImageRef cg = voqtest::NewTestCGImage(3, 7);
  HostObject made = host()
                        .callShared(kClass, kWithCGImageRef,
                                    {static_cast<long long>(reinterpret_cast<intptr_t>(cg))})
                        .object();
  ASSERT_TRUE(made);
  EXPECT_EQ(made.get("pixelsHigh").integer(), 7);
  // A count of 1 is the reference this test made; a factory that kept or leaked the image would
  // show 2. The release below is then the last one.
  EXPECT_EQ(cg->retainCount(), 1u) << "the caller's image is only read";
  CGImageRelease(cg);
}

TEST_F(BitmapClass, CGImageIsANewCGImageVOQEachTime) {
  // Without a bitmap the property is nil and raises nothing.
  EXPECT_TRUE(host().newInstance(kClass).get("CGImage").isNil());
  HostObject object = planes({6, 2, 8, 4, true, "NSCalibratedRGBColorSpace", 0, 0});
  Value first = object.get("CGImage");
  if (!companion()) {
    EXPECT_TRUE(first.isNil()) << "no CGImageVOQ without the companion";
    return;
  }
  Value second = object.get("CGImage");
  ASSERT_FALSE(first.isNil());
  ASSERT_FALSE(second.isNil());
  EXPECT_EQ(first.object().className(), "CGImageVOQ");
  // Compares the host objects: two reads must give two wrappers, unlike colorSpace, which returns
  // the same registered wrapper again.
  EXPECT_NE(first.object(), second.object());
  for (const Value& v : {first, second}) {
    // The image is the first field of a CGImageVOQ. Both wrappers are alive here, so a count of 1
    // for each image also shows that they do not share one.
    CGImageRef image = v.object().field<CGImageRef>(0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(CGImageGetWidth(image), 6u);
    EXPECT_EQ(image->retainCount(), 1u) << "the wrapper holds the only reference";
    // The tag comes after two fields of pointer size, at offset 8 in a 32-bit process and 16 in a
    // 64-bit one, so the offset is computed and not written as a number.
    EXPECT_EQ(v.object().field<uint32_t>(2 * sizeof(uintptr_t)), 0x52424346u) << "'RBCF'";
  }
  // A CGImage property goes back into the factory.
  HostObject copy = host().callShared(kClass, kWithCGImage, {first.object()}).object();
  EXPECT_EQ(copy.get("pixelsWide").integer(), 6);
}

TEST_F(BitmapClass, ColourSpacesAndRetagging) {
  HostObject object = planes({2, 2, 8, 3, false, "NSDeviceRGBColorSpace", 0, 0});
  const char* retag =
      "bitmapImageRepByRetaggingWithColorSpace(newSpace as NSColorSpaceVOQ) as "
      "NSBitmapImageRepVOQ";
  // A nil colour space gives nil, and this holds with or without the companion, so it is checked
  // before the branch.
  EXPECT_TRUE(object.call(retag, {Value::nilObject()}).isNil());
  if (!companion()) {
    EXPECT_TRUE(object.get("colorSpace").isNil());
    return;
  }
  HostObject space = object.get("colorSpace").object();
  ASSERT_TRUE(space);
  EXPECT_EQ(space.className(), "NSColorSpaceVOQ");
  // The wrapper's first field is the same NSColorSpace that the bitmap reports, not a copy.
  EXPECT_EQ(space.field<NSColorSpace*>(0), BitmapOf(object)->colorSpace());
  EXPECT_EQ(object.get("colorSpace").object(), space) << "the registered wrapper";

  HostObject generic = host().newInstance("NSColorSpaceVOQ");
  // The field is written directly, without a Constructor, and the class method returns an object
  // the caller does not own. The retain supplies the reference that the wrapper holds.
  generic.field<NSObject*>(0) = NSColorSpace::genericRGBColorSpace()->retain();
  HostObject retagged = object.call(retag, {generic}).object();
  ASSERT_TRUE(retagged);
  EXPECT_EQ(retagged.className(), kClass);
  // Retagging answers with another object and leaves the receiver as it was; the size carries over
  // because only the colour space changes.
  EXPECT_NE(retagged, object);
  EXPECT_EQ(retagged.get("pixelsWide").integer(), 2);
  // Gray has one component and the bitmap has three colour samples, so the pixels cannot be read
  // in that space and the result is nil.
  HostObject gray = host().newInstance("NSColorSpaceVOQ");
  gray.field<NSObject*>(0) = NSColorSpace::genericGrayColorSpace()->retain();
  EXPECT_TRUE(object.call(retag, {gray}).isNil()) << "another number of components";
}

TEST_F(BitmapClass, AnEmptyObjectGivesZeroValues) {
  // No Constructor is run, so the object never had a bitmap. Every member must cope with that by
  // answering zero, false or nil, and the last check shows that none raises.
  HostObject empty = host().newInstance(kClass);
  for (const char* name : {"bitsPerPixel", "bytesPerRow", "bytesPerPlane", "samplesPerPixel",
                           "numberOfPlanes", "bitmapFormat"})
    EXPECT_EQ(empty.get(name).integer(), 0) << name;
  EXPECT_FALSE(empty.get("isPlanar").boolean());
  EXPECT_TRUE(empty.get("colorSpace").isNil());
  EXPECT_EQ(empty.get("bitmapData").pointer(), nullptr);
  EXPECT_FALSE(
      empty.call("canBeCompressedUsing(compression as integer) as Boolean", {1}).boolean());
  EXPECT_TRUE(empty
                  .call("bitmapImageRepByRetaggingWithColorSpace(newSpace as NSColorSpaceVOQ) as "
                        "NSBitmapImageRepVOQ",
                        {Value::nilObject()})
                  .isNil());
  EXPECT_FALSE(host().exceptionPending());
}

TEST_F(BitmapClass, CompressionsTheBitmapCanBeWrittenWith) {
  HostObject object = planes({4, 4, 8, 3, false, "NSCalibratedRGBColorSpace", 0, 0});
  const char* decl = "canBeCompressedUsing(compression as integer) as Boolean";
  // None, LZW and PackBits work for a bitmap of three 8-bit samples.
  for (long compression : {1, 5, 32773}) {
    EXPECT_TRUE(object.call(decl, {compression}).boolean()) << compression;
  }
  // 3 and 4 are the CCITT fax codings, meant for images of one bit a pixel, so this bitmap cannot
  // use them. The other numbers name no compression and must give false, not an error.
  for (long compression : {3, 4, -1, 0, 123456}) {
    EXPECT_FALSE(object.call(decl, {compression}).boolean()) << compression;
  }
}

// The members of the class come in the order of its tables, with the design's flags.
TEST_F(BitmapClass, MembersInTheOrderOfTheTables) {
  // Reads the class as the plug-in declared it to the host. Order, spelling and flags are all
  // compared, so adding or moving a member means changing the lists here too.
  const voqhost::HostClass& cls = host().classNamed(kClass);
  std::vector<std::string> properties;
  for (const voqhost::PropertyDef& p : cls.properties) {
    properties.push_back(p.name + " " + p.type.name);
    EXPECT_EQ(p.flags, 0x6u);
    EXPECT_FALSE(p.writable()) << p.name;
  }
  EXPECT_THAT(properties, ::testing::ElementsAre(
                              "bitsPerPixel Integer", "bytesPerRow Integer",
                              "bytesPerPlane Integer", "samplesPerPixel Integer",
                              "isPlanar Boolean", "numberOfPlanes Integer", "bitmapFormat Integer",
                              "colorSpace NSColorSpaceVOQ", "bitmapData Ptr", "CGImage variant"));
  std::vector<std::string> methods;
  for (const voqhost::MethodDef& m : cls.methods) methods.push_back(m.decl.text);
  // TIFFRepresentation appears twice, with and without a dictionary, and the two are told apart
  // only by their declarations.
  EXPECT_THAT(methods,
              ::testing::ElementsAre(
                  "Constructor(pic as Picture)", kPlanes, "Constructor(data as Memoryblock)",
                  "canBeCompressedUsing(compression as integer) as Boolean",
                  "bitmapImageRepByRetaggingWithColorSpace(newSpace as NSColorSpaceVOQ) as "
                  "NSBitmapImageRepVOQ",
                  "TIFFRepresentation as Memoryblock", "valueForProperty(key as string) as Variant",
                  "PNGRepresentation(properties as dictionary = nil) as Memoryblock",
                  "GIFRepresentation(properties as dictionary = nil) as Memoryblock",
                  "BMPRepresentation(properties as dictionary = nil) as Memoryblock",
                  "JPEGRepresentation(properties as dictionary = nil) as Memoryblock",
                  "TIFFRepresentation(properties as dictionary = nil) as Memoryblock"));
  for (const voqhost::MethodDef& m : cls.methods) {
    const bool picture = m.decl.text == "Constructor(pic as Picture)";
    // An unknown host version counts as 0.0 and so falls below the limit. Below it the picture
    // Constructor alone has the flags 0x0; from 2010.029 on it has 0x4 like the other methods.
    const bool console = voqtest::HostVersion().value_or(0.0) >= 2010.029;
    EXPECT_EQ(m.flags, picture && !console ? 0x0u : 0x4u) << m.decl.text;
    // valueForProperty is the one method that can also be assigned to, so it alone has a setter.
    EXPECT_EQ(m.setter != 0, m.decl.text == "valueForProperty(key as string) as Variant");
  }
  const std::pair<const char*, long> constants[] = {
      {"NSTIFFCompressionNone", 1},
      {"NSTIFFCompressionCCITTFAX3", 3},
      {"NSTIFFCompressionCCITTFAX4", 4},
      {"NSTIFFCompressionLZW", 5},
      {"NSTIFFCompressionJPEG", 6},
      {"NSTIFFCompressionNEXT", 32766},
      {"NSTIFFCompressionPackBits", 32773},
      {"NSTIFFCompressionOldJPEG", 32865},
      {"NSTIFFFileType", 0},
      {"NSBMPFileType", 1},
      {"NSGIFFileType", 2},
      {"NSJPEGFileType", 3},
      {"NSPNGFileType", 4},
      {"NSJPEG2000FileType", 5},
      {"NSImageRepLoadStatusUnknownType", -1},
      {"NSImageRepLoadStatusReadingHeader", -2},
      {"NSImageRepLoadStatusWillNeedAllData", -3},
      {"NSImageRepLoadStatusInvalidData", -4},
      {"NSImageRepLoadStatusUnexpectedEOF", -5},
      {"NSImageRepLoadStatusCompleted", -6},
      {"NSAlphaFirstBitmapFormat", 1},
      {"NSAlphaNonpremultipliedBitmapFormat", 2},
      {"NSFloatingPointSamplesBitmapFormat", 4},
  };
  // Asserted, not just expected, because the loop below indexes both lists by the same number.
  ASSERT_EQ(cls.constants.size(), std::size(constants));
  for (size_t i = 0; i < std::size(constants); ++i) {
    // Checks the declaration, such as "NSTIFFCompressionLZW = 5", and then the value the host
    // finds by name, so a slip in either shows.
    EXPECT_EQ(cls.constants[i].decl.text,
              std::string(constants[i].first) + " = " + std::to_string(constants[i].second));
    EXPECT_EQ(host().constant(kClass, constants[i].first).integer(), constants[i].second);
  }
  std::vector<std::string> shared;
  for (const voqhost::MethodDef& m : cls.sharedMethods) shared.push_back(m.decl.text);
  // Three factories and fourteen getters for property keys, at 3 to 16. The count is asserted
  // first so that the fixed indexes below stay in range.
  ASSERT_EQ(shared.size(), 17u);
  EXPECT_EQ(shared[0], "imageRepWithData(data as Memoryblock) as NSBitmapImageRepVOQ");
  EXPECT_EQ(shared[1], kWithCGImage);
  EXPECT_EQ(shared[2], kWithCGImageRef);
  EXPECT_EQ(shared[3], "NSImageCompressionMethod as string");
  EXPECT_EQ(shared[16], "NSImageFallbackBackgroundColor as string");
}

}  // namespace
