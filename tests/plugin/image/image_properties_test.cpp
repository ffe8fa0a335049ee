// NSImageVOQ's properties, representations and init methods as host code uses them,
// through the loaded plug-in and its declarations: an empty object's zero values, the
// plain properties, sizes, colours, EXIF data, the representations with their pixel
// sizes and bounds, and the init methods and Constructor overloads that replace the
// image. Runs with the companion plug-in and without it.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_color.h"
#include "appkit/ns_image.h"
#include "appkit/ns_pasteboard.h"
#include "carbon/icons.h"
#include "foundation/foundation.h"
#include "plugin/test_host.h"
#include "plugin/test_images.h"
#include "support/temp_folder.h"

namespace {

using voqhost::HostObject;
using voqhost::Value;

// Builds NSImageVOQ objects through the test host, changes them by property or method, and
// compares what the host reads back with the native NSImage behind Handle. Three states recur: an
// object whose constructor has not run, one that holds an image, and one that a failed init has
// emptied. Fixture helpers make the objects and wrap test bitmaps as representations, handing
// their references over. Several tests carry one object through a chain of calls, so the order of
// the steps matters: each init starts from what the previous one left. The last test compares the
// registered members with the declaration table.
constexpr const char kClass[] = "NSImageVOQ";

// A borrowed pointer, good until the object is destroyed or an init method or constructor replaces
// its image. Tests that replace the image therefore call this again instead of keeping an old
// pointer.
NSImage* ImageOf(const HostObject& object) {
  return reinterpret_cast<NSImage*>(object.get("Handle").integer());
}

using voqtest::NewTestBitmap;
using voqtest::TestBitmapData;

class ImageProperties : public voqtest::PluginTest {
 protected:
  static bool companion() { return voqtest::WithCompanion(); }
  // The constructor is chosen by its full declaration, because the overloads share one name.
  // Without arguments it is the plain one, which gives an image with no representations.
  HostObject newImage(std::string_view constructor = "Constructor", std::vector<Value> args = {}) {
    return host().New(kClass, constructor, std::move(args));
  }
  // Takes the route host code takes, through a memoryblock, so the image and its representations
  // come from decoding the bytes and not from a native object set by the test.
  HostObject imageOfData(const std::string& bytes) {
    return newImage("Constructor(data as memoryblock)", {host().memoryBlock(bytes)});
  }
  // An NSImageRepVOQ (or the subclass of the representation's class) holding the
  // representation, whose reference it takes over.
  HostObject repObject(NSImageRep* adopted, const char* hostClass = "NSImageRepVOQ") {
    // No constructor runs, so the wrapper holds just the representation written into Handle on the
    // next line, and that write does not retain.
    HostObject rep = host().newInstance(hostClass);
    rep.set("Handle", static_cast<long long>(reinterpret_cast<intptr_t>(adopted)));
    return rep;
  }
  // Adds one representation for each entry, in the order given. Bitmaps are square, w by w, so the
  // same numbers serve for widths and heights. An entry of 0 makes a plain NSImageRep, which has
  // no pixel size.
  HostObject imageWithWidths(const std::vector<NSInteger>& widths) {
    HostObject image = newImage("Constructor(width as double, height as double)", {8.0, 8.0});
    for (NSInteger w : widths) {
      NSImageRep* rep =
          w ? static_cast<NSImageRep*>(NewTestBitmap(w, w)) : NSImageRep::alloc()->init();
      // The wrapper is a temporary and gone after this statement. The representation lives on
      // because the image holds its own reference to it.
      image.call("addRepresentation(img as NSImageRepVOQ)", {repObject(rep)});
    }
    return image;
  }
  // Compares the whole message, which names the method, the valid range and the value given.
  void expectOutOfBounds(const std::string& message) {
    voqhost::RaisedException raised = takeException();
    EXPECT_EQ(raised.className, "OutOfBoundsException");
    EXPECT_EQ(raised.message, message);
  }
};

// Shared by the test of the empty object and the test of a real image. isValid is left out because
// the tests only read it.
const char* const kBooleanProperties[] = {
    "isTemplate",
    "isFlipped",
    "cacheDepthMatchesImageDepth",
    "usesEPSOnResolutionMismatch",
    "prefersColorMatch",
    "isCachedSeparately",
    "isDataRetained",
    "matchesOnMultipleResolution",
    "scalesWhenResized",
};

// The object comes from newInstance, so Handle is 0 throughout. Every getter, setter and method
// has to cope with the missing image by itself, with a zero, empty or nil result and no exception.
TEST_F(ImageProperties, AnEmptyObjectGivesZeroValuesAndIgnoresEverything) {
  HostObject empty = host().newInstance(kClass);
  for (const char* name : kBooleanProperties) {
    EXPECT_FALSE(empty.get(name).boolean()) << name;
    // The write has no image to go to and must simply be dropped; the checks at the end show that
    // it neither raised nor created one.
    empty.set(name, true);
  }
  EXPECT_FALSE(empty.get("isValid").boolean());
  for (const char* name : {"cacheMode", "MinimumPixelWidth", "MinimumPixelHeight",
                           "MaximumPixelWidth", "MaximumPixelHeight", "RepresentationsCount"})
    EXPECT_EQ(empty.get(name).integer(), 0) << name;
  EXPECT_EQ(empty.get("width").real(), 0.0);
  EXPECT_EQ(empty.get("height").real(), 0.0);
  EXPECT_EQ(empty.get("Name").text(), "");
  EXPECT_EQ(empty.get("accessibilityDescription").text(), "");
  EXPECT_TRUE(empty.get("size").isNil());
  EXPECT_TRUE(empty.get("backgroundColor").isNil());
  EXPECT_TRUE(empty.get("EXIFData").isNil());
  empty.set("size", Value::nilObject());
  empty.call("setSize(width as double, height as double)", {3.0, 4.0});
  // Naming reports failure, since there is no image that could take the name.
  EXPECT_FALSE(empty.call("setName(value as String) as Boolean", {"voq-empty"}).boolean());
  // The missing image is noticed before the index is checked. On a real image the same -1 raises
  // an OutOfBoundsException.
  EXPECT_EQ(empty.call("RepresentationWidth(index as integer) as integer", {-1}).integer(), 0);
  EXPECT_EQ(empty.call("RepresentationHeight(index as integer) as integer", {5}).integer(), 0);
  // Host code can loop over the result without a nil check, even when there is no image.
  Value reps = empty.call("representations as NSImageRepVOQ()");
  ASSERT_FALSE(reps.isNil()) << "an empty array, not nil";
  EXPECT_TRUE(reps.object().elements().empty());
  empty.call("recache");
  empty.call("cancelIncrementalLoad");
  // None of the calls above may create an image behind the caller's back.
  EXPECT_EQ(empty.get("Handle").integer(), 0);
  EXPECT_FALSE(host().exceptionPending());
}

TEST_F(ImageProperties, PlainPropertiesReachTheImage) {
  HostObject image = newImage();
  NSImage* held = ImageOf(image);
  // The defaults have to be read first, because the loop below leaves every one of these
  // properties false.
  EXPECT_TRUE(image.get("prefersColorMatch").boolean()) << "AppKit's defaults";
  EXPECT_TRUE(image.get("matchesOnMultipleResolution").boolean());
  for (const char* name : kBooleanProperties) {
    // Writing both values proves the setter works whatever the default is: for a property that
    // starts out true, writing true alone would show nothing.
    for (bool value : {true, false}) {
      image.set(name, value);
      EXPECT_EQ(image.get(name).boolean(), value) << name;
    }
  }
  image.set("isFlipped", true);
  // Read from the native image and not through the host, which shows that the value was passed on
  // and not just kept in the wrapper.
  EXPECT_TRUE(held->isFlipped());
  image.set("cacheMode", 3);
  EXPECT_EQ(held->cacheMode(), NSImageCacheNever);
  // The published cache modes run from 0 to 3, so 7 is outside them; the property neither rejects
  // nor clamps it.
  image.set("cacheMode", 7);
  EXPECT_EQ(image.get("cacheMode").integer(), 7) << "passed on unchecked";
  image.set("accessibilityDescription", "a caption \xE2\x80\x94");
  EXPECT_EQ(image.get("accessibilityDescription").text(), "a caption \xE2\x80\x94");
  // A nil string removes the description: the native side then has a null pointer and not an empty
  // string.
  image.set("accessibilityDescription", Value::nilString());
  EXPECT_EQ(held->accessibilityDescription(), nullptr);

  EXPECT_TRUE(image.call("setName(value as String) as Boolean", {"voq-properties"}).boolean());
  EXPECT_EQ(image.get("Name").text(), "voq-properties");
  // Names are unique among the living images. The first image still holds this one, so the second
  // gets false and stays unnamed.
  HostObject other = newImage();
  EXPECT_FALSE(other.call("setName(value as String) as Boolean", {"voq-properties"}).boolean())
      << "the name is taken";
  // Setting nil succeeds and takes the name away; afterwards Name reads as the empty string.
  EXPECT_TRUE(image.call("setName(value as String) as Boolean", {Value::nilString()}).boolean());
  EXPECT_EQ(image.get("Name").text(), "");
  EXPECT_TRUE(image.get("isValid").boolean() == held->isValid());
}

TEST_F(ImageProperties, SizesInPointsAndAsNSSizeVOQ) {
  // 32.5, and 5.25 below, are exact in single precision, so going through the image's float size
  // and back to a double loses nothing and equality is a fair test.
  HostObject image = newImage("Constructor(width as double, height as double)", {64.0, 32.5});
  EXPECT_EQ(image.get("width").real(), 64.0);
  EXPECT_EQ(image.get("height").real(), 32.5);
  image.call("setSize(width as double, height as double)", {5.25, 6.0});
  EXPECT_EQ(image.get("width").real(), 5.25);
  if (companion()) {
    // The size property needs the host class NSSizeVOQ, while width and height are plain numbers
    // and work without it.
    HostObject size = image.get("size").object();
    ASSERT_TRUE(size);
    EXPECT_EQ(size.className(), "NSSizeVOQ");
    EXPECT_EQ(size.get("width").single(), 5.25f);
    EXPECT_EQ(size.get("height").single(), 6.0f);
    HostObject wanted = host().newInstance("NSSizeVOQ");
    wanted.set("width", 10.0f);
    wanted.set("height", 20.0f);
    image.set("size", wanted);
    // The size object is read when it is assigned; its 10 and 20 must arrive as width and height
    // in that order.
    EXPECT_TRUE(NSEqualSizes(ImageOf(image)->size(), NSMakeSize(10, 20)));
  } else {
    EXPECT_TRUE(image.get("size").isNil()) << "no NSSizeVOQ without the companion";
  }
  image.set("size", Value::nilObject());
  EXPECT_TRUE(NSEqualSizes(ImageOf(image)->size(), NSZeroSize)) << "nil is 0 by 0";
}

TEST_F(ImageProperties, TheBackgroundColourIsAnNSColorVOQ) {
  HostObject image = newImage();
  if (!companion()) {
    EXPECT_TRUE(image.get("backgroundColor").isNil());
    // Without the companion there is no colour class, so what matters here is that assigning nil
    // does no harm.
    image.set("backgroundColor", Value::nilObject());
    return;
  }
  // An image that was given no colour still answers with a colour object and not with nil.
  HostObject clear = image.get("backgroundColor").object();
  ASSERT_TRUE(clear);
  EXPECT_EQ(clear.className(), "NSColorVOQ");
  HostObject red = host().newInstance("NSColorVOQ");
  // The native colour goes straight into the first field of the host object. The retain supplies
  // the reference that the field holds.
  red.field<NSObject*>(0) = NSColor::redColor()->retain();
  image.set("backgroundColor", red);
  EXPECT_TRUE(ImageOf(image)->backgroundColor()->isEqual(NSColor::redColor()));
  HostObject back = image.get("backgroundColor").object();
  // Compared by pointer: the getter wraps the very colour that was set and not an equal copy.
  EXPECT_EQ(back.field<NSObject*>(0), NSColor::redColor());
  // Nil must replace the red colour and not be ignored; which colour takes its place is left open.
  image.set("backgroundColor", Value::nilObject());
  EXPECT_FALSE(ImageOf(image)->backgroundColor()->isEqual(NSColor::redColor()));
}

TEST_F(ImageProperties, RepresentationsAndTheirPixelSizes) {
  // Width and height differ, 7 and 5, so a method that mixed them up would be caught.
  HostObject image = imageOfData(TestBitmapData(7, 5, NSPNGFileType));
  ASSERT_EQ(image.get("RepresentationsCount").integer(), 1);
  EXPECT_EQ(image.call("RepresentationWidth(index as integer) as integer", {0}).integer(), 7);
  EXPECT_EQ(image.call("RepresentationHeight(index as integer) as integer", {0}).integer(), 5);
  // With one representation the valid range is 0 to 0. An index outside it both returns 0 and
  // raises, and the message tells too small from too big.
  EXPECT_EQ(image.call("RepresentationWidth(index as integer) as integer", {-1}).integer(), 0);
  expectOutOfBounds(
      "Parameter index to method RepresentationWidth is too small. Range is 0 to 0, but value is "
      "-1.");
  EXPECT_EQ(image.call("RepresentationWidth(index as integer) as integer", {1}).integer(), 0);
  expectOutOfBounds(
      "Parameter index to method RepresentationWidth is too big. Range is 0 to 0, but value is "
      "1.");
  image.call("RepresentationHeight(index as integer) as integer", {1});
  expectOutOfBounds(
      "Parameter index to method RepresentationHeight is too big. Range is 0 to 0, but value is "
      "1.");

  std::vector<Value> reps = image.call("representations as NSImageRepVOQ()").object().elements();
  ASSERT_EQ(reps.size(), 1u);
  HostObject bitmap = reps[0].object();
  // The host class follows the native class of the representation: a bitmap comes back as the
  // bitmap subclass and not as the general NSImageRepVOQ.
  EXPECT_EQ(bitmap.className(), "NSBitmapImageRepVOQ");
  auto* rep = reinterpret_cast<NSImageRep*>(bitmap.get("Handle").integer());
  // The wrapper points at the image's own representation, so changes made through it reach the
  // image.
  EXPECT_EQ(rep, ImageOf(image)->representations()->objectAtIndex(0));

  HostObject other = newImage("Constructor(width as double, height as double)", {7.0, 5.0});
  // The same representation now belongs to two images. Removing it from the second must leave the
  // first as it was, which the last check confirms.
  other.call("addRepresentation(img as NSImageRepVOQ)", {bitmap});
  EXPECT_EQ(other.get("RepresentationsCount").integer(), 1);
  // Adding nil is ignored: the count stays at 1 and no exception is expected.
  other.call("addRepresentation(img as NSImageRepVOQ)", {Value::nilObject()});
  EXPECT_EQ(other.get("RepresentationsCount").integer(), 1);
  other.call("removeRepresentation(img as NSImageRepVOQ)", {bitmap});
  EXPECT_EQ(other.get("RepresentationsCount").integer(), 0);
  EXPECT_EQ(image.get("RepresentationsCount").integer(), 1);
}

TEST_F(ImageProperties, ARepresentationClassWithoutAHostClassIsAnNSImageRepVOQ) {
  // Static, so that the class is registered once per process even if the test is repeated.
  static const Class custom = objc::registerClass("VOQTestCustomRep", NSImageRep::classObject());
  HostObject image = newImage("Constructor(width as double, height as double)", {8.0, 8.0});
  // The object is a plain NSImageRep made under the new class. No host class belongs to that name,
  // so the wrapper has to fall back to the one for the superclass.
  image.call("addRepresentation(img as NSImageRepVOQ)",
             {repObject(objc::makeWithClass<NSImageRep>(custom))});
  std::vector<Value> reps = image.call("representations as NSImageRepVOQ()").object().elements();
  ASSERT_EQ(reps.size(), 1u);
  EXPECT_EQ(reps[0].object().className(), "NSImageRepVOQ");
}

// The widths to add, in order, and the extremes expected for them. The heights share the expected
// values because the bitmaps are square.
struct WidthsCase {
  std::vector<NSInteger> widths;
  NSInteger minimum, maximum;
};

TEST_F(ImageProperties, MinimumAndMaximumPixelSizesInEveryOrder) {
  // The maximum is the plain one, but the minimum depends on the order, as in a running minimum
  // that treats 0 as not yet set. For 100, 0, 50 it goes 100, 0, then 50, because the 0 is
  // replaced by what follows. For 100, 50, 0 it ends at 0, because nothing comes after it. Without
  // representations both are 0.
  const WidthsCase cases[] = {
      {{32, 16}, 16, 32},     {{16, 32}, 16, 32},      {{100, 0, 50}, 50, 100},
      {{100, 50, 0}, 0, 100}, {{0, 100, 50}, 50, 100}, {{}, 0, 0},
  };
  for (const WidthsCase& c : cases) {
    HostObject image = imageWithWidths(c.widths);
    SCOPED_TRACE(::testing::PrintToString(c.widths));
    EXPECT_EQ(image.get("RepresentationsCount").integer(), static_cast<long>(c.widths.size()));
    EXPECT_EQ(image.get("MinimumPixelWidth").integer(), c.minimum);
    EXPECT_EQ(image.get("MaximumPixelWidth").integer(), c.maximum);
    EXPECT_EQ(image.get("MinimumPixelHeight").integer(), c.minimum);
    EXPECT_EQ(image.get("MaximumPixelHeight").integer(), c.maximum);
  }
}

TEST_F(ImageProperties, EXIFDataOfAJPEGIsAHostDictionary) {
  NSDictionary* exif = nullptr;
  std::string jpeg;
  {
    // The dictionaries and strings are autoreleased. The pool frees them once the JPEG is written,
    // so what is read later can only come from the bytes; exif must not be used after this block.
    objc::AutoreleasePool pool;
    exif = NSDictionary::dictionaryWithObjects_forKeys(
        NSArray::arrayWithObjects({NSString::stringWithUTF8String("2013:04:05 06:07:08"),
                                   NSNumber::numberWithDouble(0.01)}),
        NSArray::arrayWithObjects({NSString::stringWithUTF8String("DateTimeOriginal"),
                                   NSString::stringWithUTF8String("ExposureTime")}));
    jpeg = TestBitmapData(16, 8, NSJPEGFileType,
                          NSDictionary::dictionaryWithObject_forKey(exif, NSImageEXIFData));
  }
  HostObject image = imageOfData(jpeg);
  HostObject dictionary = image.get("EXIFData").object();
  ASSERT_TRUE(dictionary);
  EXPECT_EQ(dictionary.className(), "Dictionary");
  // The dictionary hands its values out as Variants, so each has to be unboxed before its text or
  // number can be read.
  Value date =
      host().unbox(dictionary.call("Value(key As Variant) As Variant", {"DateTimeOriginal"}));
  EXPECT_EQ(date.text(), "2013:04:05 06:07:08");
  Value exposure =
      host().unbox(dictionary.call("Value(key As Variant) As Variant", {"ExposureTime"}));
  // EXIF stores the exposure time as a fraction of two integers, so the double that comes back is
  // compared with a small tolerance.
  EXPECT_NEAR(exposure.real(), 0.01, 1e-9);

  EXPECT_TRUE(imageOfData(TestBitmapData(4, 4, NSPNGFileType)).get("EXIFData").isNil())
      << "no EXIF in the PNG";
  EXPECT_TRUE(newImage().get("EXIFData").isNil()) << "no bitmap representation";
}

// Each init drops the image held so far and then tries to make a new one. Success leaves one new
// image with one reference; failure leaves Handle at 0, and the same object can be used for the
// next init.
TEST_F(ImageProperties, InitMethodsReplaceTheImage) {
  const std::string png = TestBitmapData(6, 3, NSPNGFileType);
  HostObject image = newImage();
  // The baseline includes the image made by the constructor. A successful init keeps the number
  // the same, one out and one in, while a failed one makes it smaller by one.
  const long images = objc::liveInstances("NSImage");
  EXPECT_TRUE(image.call("initWithData(data as memoryblock) as boolean", {host().memoryBlock(png)})
                  .boolean());
  EXPECT_EQ(objc::liveInstances("NSImage"), images) << "the old image went before";
  EXPECT_EQ(image.get("RepresentationsCount").integer(), 1);
  EXPECT_EQ(ImageOf(image)->retainCount(), 1u);
  if (companion()) {
    // The replacement has to be entered in the registry too, or wrapping its Handle would give a
    // second host object for the same image.
    Value again = host().callShared(kClass, "imageWithHandle(Handle as Integer) as NSImageVOQ",
                                    {image.get("Handle")});
    EXPECT_EQ(again.object(), image) << "the new image is registered";
  }

  // Nil data returns false and raises nothing, yet the old image is released all the same. Callers
  // cannot count on keeping it after a failed init.
  EXPECT_FALSE(
      image.call("initWithData(data as memoryblock) as boolean", {Value::nilObject()}).boolean());
  EXPECT_EQ(image.get("Handle").integer(), 0) << "nil data leaves the object empty";
  EXPECT_EQ(objc::liveInstances("NSImage"), images - 1);
  EXPECT_FALSE(host().exceptionPending());

  // The object is empty at this point, which shows that init also works when there is nothing to
  // replace.
  EXPECT_TRUE(image
                  .call("initWithDataIgnoringOrientation(data as memoryblock) as boolean",
                        {host().memoryBlock(png)})
                  .boolean());
  EXPECT_FALSE(image
                   .call("initWithDataIgnoringOrientation(data as memoryblock) as boolean",
                         {host().memoryBlock(std::string("not an image"))})
                   .boolean());
  EXPECT_EQ(image.get("Handle").integer(), 0);

  // An image made from a size alone has its width and height in points but no representation until
  // one is added.
  EXPECT_TRUE(image.call("initWithSize(width as double, height as double) as boolean", {20.0, 10.0})
                  .boolean());
  EXPECT_EQ(image.get("width").real(), 20.0);
  EXPECT_EQ(image.get("RepresentationsCount").integer(), 0);
}

TEST_F(ImageProperties, InitFromFilesURLsThePasteboardAndIcons) {
  voq::test::TempFolder folder;
  const std::string path = folder.path() + "/picture.png";
  // The stream is a temporary, closed at the end of this statement, so the file is complete on
  // disk before the image reads it.
  std::ofstream(path, std::ios::binary) << TestBitmapData(9, 4, NSPNGFileType);
  HostObject image = newImage();
  const char* byFile = "initWithContentsOfURL(file as folderitem) as boolean";
  EXPECT_TRUE(image.call(byFile, {host().folderItem(path)}).boolean());
  EXPECT_EQ(image.call("RepresentationWidth(index as integer) as integer", {0}).integer(), 9);
  // The object still holds the picture loaded above. After the failed calls it is empty, and the
  // URL variant below starts from there.
  EXPECT_FALSE(image.call(byFile, {Value::nilObject()}).boolean());
  EXPECT_FALSE(image.call(byFile, {host().folderItem(folder.path() + "/missing.png")}).boolean());

  const char* byURL = "initWithContentsOfURL(url as string) as boolean";
  EXPECT_TRUE(image.call(byURL, {"file://" + path}).boolean());
  EXPECT_FALSE(image.call(byURL, {Value::nilString()}).boolean());
  EXPECT_FALSE(image.call(byURL, {"file://" + folder.path() + "/missing.png"}).boolean());
  EXPECT_EQ(image.get("Handle").integer(), 0);

  NSPasteboard* board = NSPasteboard::generalPasteboard();
  // What is on the general pasteboard is not the test's own doing, so it is emptied first; with
  // nothing on it the init must return false.
  board->clearContents();
  EXPECT_FALSE(image.call("initWithPasteboard as boolean").boolean());
  {
    const std::string png = TestBitmapData(3, 2, NSPNGFileType);
    // Frees the autoreleased NSData before the init runs, so the pasteboard has to keep the bytes
    // by itself.
    objc::AutoreleasePool pool;
    board->setData_forType(NSData::dataWithBytes_length(png.data(), png.size()),
                           NSPasteboardTypePNG);
  }
  EXPECT_TRUE(image.call("initWithPasteboard as boolean").boolean());
  // The height of the 3 by 2 picture shows that the image came from the pasteboard and not from an
  // earlier step.
  EXPECT_EQ(image.get("MaximumPixelHeight").integer(), 2);
  board->clearContents();

  IconRef icon = nullptr;
  // The test owns the icon reference it gets here. It is released after the image has been made
  // and measured, because the init takes the icon as a bare integer.
  ASSERT_EQ(GetIconRef(0, kSystemIconsCreator, kGenericFolderIcon, &icon), noErr);
  EXPECT_TRUE(image
                  .call("initWithIconRef(IconHandle as integer) as boolean",
                        {static_cast<long long>(reinterpret_cast<intptr_t>(icon))})
                  .boolean());
  EXPECT_EQ(image.get("width").real(), 32.0);
  ReleaseIconRef(icon);
  // A zero icon handle is answered with false, like the other missing inputs, and without an
  // exception being expected.
  EXPECT_FALSE(image.call("initWithIconRef(IconHandle as integer) as boolean", {0}).boolean());
}

// The overloads with arguments act like the init methods and may run again on the same object,
// whereas the plain Constructor raises on its second call.
TEST_F(ImageProperties, TheConstructorOverloadsReplaceTheImageWithoutRaising) {
  HostObject image = newImage("Constructor(width as double, height as double)", {4.0, 2.0});
  image.call("Constructor(width as double, height as double)", {8.0, 6.0});
  EXPECT_EQ(image.get("width").real(), 8.0) << "a second Constructor replaces the image";
  image.call("Constructor(data as memoryblock)",
             {host().memoryBlock(TestBitmapData(5, 5, NSPNGFileType))});
  EXPECT_EQ(image.get("MaximumPixelWidth").integer(), 5);
  // Nil is a silent failure here: the old image goes and Handle becomes 0. The shared
  // imageWithData raises a NilObjectException for the same argument.
  image.call("Constructor(data as memoryblock)", {Value::nilObject()});
  EXPECT_EQ(image.get("Handle").integer(), 0);
  image.call("Constructor(file as folderitem)", {Value::nilObject()});
  EXPECT_EQ(image.get("Handle").integer(), 0);
  EXPECT_FALSE(host().exceptionPending());
  // A constructor cannot return false, so host code has to look at Handle to learn that a new
  // object came out empty.
  HostObject empty = newImage("Constructor(data as memoryblock)", {Value::nilObject()});
  EXPECT_EQ(empty.get("Handle").integer(), 0);
}

// The members this class registers come in the order of the full declaration table.
TEST_F(ImageProperties, MembersAreRegisteredInTheOrderOfTheTable) {
  // Compared as a whole: a property that is missing, added or moved fails the test, so a new one
  // has to be entered here at its registered position.
  const std::vector<std::string> properties = {"Handle",
                                               "cacheMode",
                                               "isTemplate",
                                               "size",
                                               "height",
                                               "width",
                                               "isFlipped",
                                               "isValid",
                                               "Name",
                                               "MinimumPixelWidth",
                                               "MinimumPixelHeight",
                                               "MaximumPixelWidth",
                                               "MaximumPixelHeight",
                                               "RepresentationsCount",
                                               "cacheDepthMatchesImageDepth",
                                               "usesEPSOnResolutionMismatch",
                                               "prefersColorMatch",
                                               "accessibilityDescription",
                                               "EXIFData",
                                               "backgroundColor",
                                               "isCachedSeparately",
                                               "isDataRetained",
                                               "matchesOnMultipleResolution",
                                               "scalesWhenResized"};
  const voqhost::HostClass& cls = host().classNamed(kClass);
  std::vector<std::string> registered;
  for (const voqhost::PropertyDef& p : cls.properties) registered.push_back(p.name);
  EXPECT_EQ(registered, properties);

  // The methods are checked less strictly than the properties. The table may hold rows that are
  // not registered, but a registered method must appear in it, spelled exactly the same, and in
  // this order.
  const std::vector<std::string> table = {
      "cancelIncrementalLoad",
      "recache",
      "addRepresentation(img as NSImageRepVOQ)",
      "removeRepresentation(img as NSImageRepVOQ)",
      "CopyPictureWithAlphaRect(x as integer, y as integer, w as integer, h as integer) as picture",
      "CopyPictureWithAlpha as picture",
      "CopyPictureRect(x as integer, y as integer, w as integer, h as integer, CGColorSpace as "
      "Variant = nil, BackgroundColor as NSColorVOQ = nil) as picture",
      "CopyPicture(CGColorSpace as Variant = nil, BackgroundColor as NSColorVOQ = nil) as picture",
      "CopyMask as picture",
      "CopyPictureWithMask(CGColorSpace as Variant = nil) as picture",
      "imageByScalingToSize(width as double, height as double) as NSImageVOQ",
      "imageByFadingToFraction(fraction as double) as NSImageVOQ",
      "imageByScalingToSize(width as double, height as double, fraction as double) as NSImageVOQ",
      "imageByScalingToSize(width as double, height as double, fraction as double, flip as "
      "boolean, proportionally as boolean) as NSImageVOQ",
      "GIFRepresentationMT as Memoryblock",
      "BMPRepresentationMT as Memoryblock",
      "PNGRepresentationMT as Memoryblock",
      "JPEGRepresentationWithCompressionFactorMT(factor as double) as Memoryblock",
      "JPEGRepresentationMT as Memoryblock",
      "TIFFRepresentationMT as Memoryblock",
      "TIFFRepresentationUsingCompressionMT(comp as integer, factor as double) as Memoryblock",
      "GIFRepresentation as Memoryblock",
      "BMPRepresentation as Memoryblock",
      "PNGRepresentation as Memoryblock",
      "JPEGRepresentation as Memoryblock",
      "JPEGRepresentationWithCompressionFactor(factor as double) as Memoryblock",
      "Constructor(image as Picture, mask as picture = nil)",
      "Constructor(data as memoryblock)",
      "Constructor(width as double, height as double)",
      "Constructor",
      "Constructor(file as folderitem)",
      "RepresentationHeight(index as integer) as integer",
      "RepresentationWidth(index as integer) as integer",
      "representations as NSImageRepVOQ()",
      "TIFFRepresentation as Memoryblock",
      "TIFFRepresentationUsingCompression(comp as integer, factor as double) as Memoryblock",
      "setName(value as String) as Boolean",
      "setSize(width as double, height as double)",
      "initWithContentsOfURL(file as folderitem) as boolean",
      "initWithContentsOfURL(url as string) as boolean",
      "initWithData(data as memoryblock) as boolean",
      "initWithDataIgnoringOrientation(data as memoryblock) as boolean",
      "initWithPicture(img as picture, mask as picture = nil) as boolean",
      "initWithSize(width as double, height as double) as boolean",
      "initWithPasteboard as boolean",
      "initWithIconRef(IconHandle as integer) as boolean",
      "DrawIntoCGContextAtPoint(cgcontext as integer, x as double, y as double, sx as double, sy "
      "as double, SourceW as double, SourceH as double, operation as integer, fraction as double) "
      "as boolean",
      "DrawIntoCGContextAtRect(cgcontext as integer, x as double, y as double, w as double, h as "
      "double, SourceX as double, SourceY as double, SourceW as double, SourceH as double, "
      "operation as integer, fraction as double) as boolean",
  };
  // Each registered method is a later row of the table than the one before it.
  size_t next = 0;
  // The index only moves forward. Each method skips rows until its own is found, and the next
  // search starts one row later. A method that is unknown or comes too early runs the index to the
  // end of the table, so the methods after it are reported as well; the first failure is the one
  // to look at.
  for (const voqhost::MethodDef& m : cls.methods) {
    while (next < table.size() && table[next] != m.decl.text) ++next;
    EXPECT_LT(next, table.size()) << m.decl.text << " is out of the table's order";
    ++next;
  }
  // The walk above would also pass with no methods registered at all, so these few from different
  // parts of the table are required by name.
  for (const char* mine :
       {"cancelIncrementalLoad", "recache", "RepresentationWidth(index as integer) as integer",
        "representations as NSImageRepVOQ()", "initWithIconRef(IconHandle as integer) as boolean",
        "Constructor(file as folderitem)"}) {
    EXPECT_TRUE(std::any_of(cls.methods.begin(), cls.methods.end(),
                            [&](const voqhost::MethodDef& m) { return m.decl.text == mine; }))
        << mine;
  }
}

}  // namespace
