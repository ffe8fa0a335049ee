// NSImageRepVOQ as host code uses it, through the loaded plug-in and its declarations:
// an empty object's zero values, the properties every representation has (on the base
// class and on a subclass), sizes as 32-bit floats and as NSSizeVOQ objects, colour
// space names, canInitWithData, and the members in the order of the class's table. Runs
// with the companion plug-in and without it.
#include <gmock/gmock.h>

#include <cfloat>
#include <string>
#include <vector>

#include "appkit/ns_bitmap_image_rep.h"
#include "foundation/foundation.h"
#include "plugin/test_host.h"
#include "plugin/test_images.h"

namespace {

using voqhost::HostObject;
using voqhost::Value;

constexpr const char kClass[] = "NSImageRepVOQ";

NSImageRep* RepOf(const HostObject& object) {
  return reinterpret_cast<NSImageRep*>(object.get("Handle").integer());
}

using voqtest::NewTestBitmap;

class ImageRepClass : public voqtest::PluginTest {
 protected:
  static bool companion() { return voqtest::WithCompanion(); }
  // An object of the class holding the representation, whose reference it takes over.
  HostObject holding(NSImageRep* adopted, const char* hostClass = kClass) {
    HostObject object = host().newInstance(hostClass);
    object.set("Handle", static_cast<long long>(reinterpret_cast<intptr_t>(adopted)));
    return object;
  }
};

TEST_F(ImageRepClass, AnEmptyObjectGivesZeroValuesAndIgnoresSetters) {
  for (const char* cls : {kClass, "NSBitmapImageRepVOQ", "NSPDFImageRepVOQ"}) {
    SCOPED_TRACE(cls);
    HostObject empty = host().newInstance(cls);
    for (const char* name : {"bitsPerSample", "pixelsWide", "pixelsHigh"}) {
      EXPECT_EQ(empty.get(name).integer(), 0) << name;
      empty.set(name, 7);
    }
    for (const char* name : {"hasAlpha", "isOpaque"}) {
      EXPECT_FALSE(empty.get(name).boolean()) << name;
      empty.set(name, true);
    }
    EXPECT_EQ(empty.get("colorSpaceName").text(), "");
    empty.set("colorSpaceName", "NSDeviceRGBColorSpace");
    EXPECT_EQ(empty.get("width").real(), 0.0);
    EXPECT_EQ(empty.get("height").real(), 0.0);
    empty.call("setSize(width as double, height as double)", {3.0, 4.0});
    empty.set("size", Value::nilObject());
    Value size = empty.get("size");
    if (companion()) {
      ASSERT_FALSE(size.isNil()) << "an empty object gives a 0 by 0 size object";
      EXPECT_EQ(size.object().className(), "NSSizeVOQ");
      EXPECT_EQ(size.object().get("width").single(), 0.0f);
      EXPECT_EQ(size.object().get("height").single(), 0.0f);
    } else {
      EXPECT_TRUE(size.isNil()) << "no NSSizeVOQ without the companion";
    }
    EXPECT_EQ(empty.get("Handle").integer(), 0);
    EXPECT_FALSE(host().exceptionPending());
  }
}

// A handle host code wrote 0 into (after holding a representation) is empty too.
TEST_F(ImageRepClass, AHandleWrittenZeroIsEmpty) {
  NSBitmapImageRep* bitmap = NewTestBitmap(5, 3);
  HostObject object = holding(bitmap);
  EXPECT_EQ(object.get("pixelsWide").integer(), 5);
  object.set("Handle", 0L);
  EXPECT_EQ(object.get("pixelsWide").integer(), 0);
  EXPECT_FALSE(object.get("hasAlpha").boolean());
  EXPECT_EQ(object.get("colorSpaceName").text(), "");
  EXPECT_EQ(object.get("width").real(), 0.0);
  if (companion()) {
    EXPECT_EQ(object.get("size").object().get("width").single(), 0.0f);
  }
  bitmap->release();
}

TEST_F(ImageRepClass, PropertiesReachTheRepresentation) {
  for (const char* cls : {kClass, "NSBitmapImageRepVOQ"}) {
    SCOPED_TRACE(cls);
    HostObject object = holding(NewTestBitmap(6, 4), cls);
    NSImageRep* rep = RepOf(object);
    EXPECT_EQ(object.get("pixelsWide").integer(), 6);
    EXPECT_EQ(object.get("pixelsHigh").integer(), 4);
    EXPECT_EQ(object.get("bitsPerSample").integer(), 8);
    EXPECT_TRUE(object.get("hasAlpha").boolean());
    EXPECT_EQ(object.get("colorSpaceName").text(), "NSCalibratedRGBColorSpace");
    EXPECT_EQ(object.get("width").real(), 6.0);
    EXPECT_EQ(object.get("height").real(), 4.0);

    object.set("pixelsWide", 12);
    object.set("pixelsHigh", 9);
    object.set("bitsPerSample", 16);
    EXPECT_EQ(rep->pixelsWide(), 12);
    EXPECT_EQ(rep->pixelsHigh(), 9);
    EXPECT_EQ(rep->bitsPerSample(), 16);
    for (bool value : {false, true}) {
      object.set("hasAlpha", value);
      object.set("isOpaque", !value);
      EXPECT_EQ(rep->hasAlpha(), value);
      EXPECT_EQ(object.get("isOpaque").boolean(), !value);
    }
    object.set("colorSpaceName", "NSDeviceRGBColorSpace");
    EXPECT_EQ(object.get("colorSpaceName").text(), "NSDeviceRGBColorSpace");
    object.set("colorSpaceName", "");
    EXPECT_EQ(rep->colorSpaceName(), nullptr) << "an empty name sends nil";
    EXPECT_EQ(object.get("colorSpaceName").text(), "");
  }
}

TEST_F(ImageRepClass, SizesAre32BitFloats) {
  HostObject object = holding(NewTestBitmap(2, 2));
  NSImageRep* rep = RepOf(object);
  object.call("setSize(width as double, height as double)", {10.5, 20.25});
  EXPECT_EQ(rep->size().width, 10.5f);
  EXPECT_EQ(rep->size().height, 20.25f);
  EXPECT_EQ(object.get("width").real(), 10.5);
  EXPECT_EQ(object.get("height").real(), 20.25);
  object.call("setSize(width as double, height as double)", {0.1, 1e300});
  EXPECT_EQ(object.get("width").real(), double(0.1f)) << "narrowed, then widened";
  EXPECT_EQ(rep->size().height, FLT_MAX) << "kept within the float range";

  if (!companion()) {
    EXPECT_TRUE(object.get("size").isNil());
    return;
  }
  HostObject wanted = host().newInstance("NSSizeVOQ");
  wanted.set("width", 7.5f);
  wanted.set("height", 3.25f);
  object.set("size", wanted);
  EXPECT_TRUE(NSEqualSizes(rep->size(), NSMakeSize(7.5f, 3.25f)));
  HostObject size = object.get("size").object();
  EXPECT_EQ(size.get("width").single(), 7.5f);
  EXPECT_EQ(size.get("height").single(), 3.25f);
  EXPECT_NE(object.get("size").object(), size) << "a new object each time";
  object.set("size", Value::nilObject());
  EXPECT_TRUE(NSEqualSizes(rep->size(), NSZeroSize)) << "nil is 0 by 0";
}

TEST_F(ImageRepClass, TheConstructorLeavesTheObjectEmpty) {
  HostObject object = host().New(kClass, "Constructor", {});
  ASSERT_TRUE(object);
  EXPECT_EQ(object.get("Handle").integer(), 0);
}

TEST_F(ImageRepClass, CanInitWithDataAsksTheRegisteredClasses) {
  const char* decl = "canInitWithData(data as memoryblock) as Boolean";
  EXPECT_TRUE(host()
                  .callShared(kClass, decl,
                              {host().memoryBlock(voqtest::TestBitmapData(3, 3, NSPNGFileType))})
                  .boolean());
  EXPECT_FALSE(host()
                   .callShared(kClass, decl, {host().memoryBlock(std::string("no image here"))})
                   .boolean());
  EXPECT_FALSE(host().callShared(kClass, decl, {Value::nilObject()}).boolean())
      << "nil data, and AppKit's answer for it";
  EXPECT_FALSE(host().exceptionPending());
}

TEST_F(ImageRepClass, MembersInTheOrderOfTheTable) {
  const voqhost::HostClass& cls = host().classNamed(kClass);
  std::vector<std::string> names;
  for (const voqhost::PropertyDef& p : cls.properties) names.push_back(p.name + " " + p.type.name);
  EXPECT_THAT(names, ::testing::ElementsAre(
                         "Handle Integer", "bitsPerSample Integer", "pixelsWide Integer",
                         "pixelsHigh Integer", "colorSpaceName String", "hasAlpha Boolean",
                         "isOpaque Boolean", "height Double", "width Double", "size NSSizeVOQ"));
  for (const voqhost::PropertyDef& p : cls.properties) {
    EXPECT_EQ(p.flags, 0x6u) << p.name;
    EXPECT_EQ(p.writable(), p.name != "height" && p.name != "width") << p.name;
  }
  ASSERT_EQ(cls.methods.size(), 2u);
  EXPECT_EQ(cls.methods[0].decl.text, "setSize(width as double, height as double)");
  EXPECT_EQ(cls.methods[0].flags, 0x4u);
  EXPECT_EQ(cls.methods[1].decl.text, "Constructor");
  EXPECT_EQ(cls.methods[1].flags, 0x84u);
  ASSERT_EQ(cls.constants.size(), 1u);
  EXPECT_EQ(host().constant(kClass, "NSImageRepMatchesDevice").integer(), 0);
  ASSERT_EQ(cls.sharedMethods.size(), 1u);
  EXPECT_EQ(cls.sharedMethods[0].decl.text, "canInitWithData(data as memoryblock) as Boolean");
}

}  // namespace
