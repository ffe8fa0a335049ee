// The object wrappers of the plug-in's own static library, bound to the real host with
// the plug-in's classes registered: fixed-name wrappers and the instance registry, the
// class-chain walk with its 200-character rule, views, and the wrapper constructor by
// class name. With the companion (its classes and registry) and without it.
#include <gmock/gmock.h>

#include <string>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_color.h"
#include "appkit/ns_graphics.h"
#include "appkit/ns_image.h"
#include "bridge/object_wrappers.h"
#include "corefoundation/cf_string.h"
#include "foundation/ns_dictionary.h"
#include "foundation/ns_string.h"
#include "frame/class_registration.h"
#include "frame/cocoa_init.h"
#include "frame/instance_registry.h"
#include "frame/rb/rb_entry_points.h"
#include "frame/wrapper_data.h"
#include "plugin/test_host.h"

namespace {

using voqhost::HostObject;

// Takes over a host reference a wrapper function handed out.
HostObject Adopt(REALobject object) { return HostObject::adopt(object); }

void* Word0(const HostObject& object) { return voq::WrappedObject(object.get()); }

// Classes the platform knows only by name, and a few of our own below them.
Class ClassNamed(const char* name, Class superclass) {
  return objc::registerClass(name, superclass);
}
Class NSCellClass() { return objc_getClass("NSCell"); }
Class NSTextFieldCellClass() { return objc_getClass("NSTextFieldCell"); }
Class NSViewClass() { return objc_getClass("NSView"); }

id NewObjectOfClass(Class cls) { return objc::makeWithClass<NSObject>(cls); }

// A host class of the test with one word holding a retained object, released when
// the host destroys the instance: the shape of the companion's wrappers.
struct TestWrapperClass {
  explicit TestWrapperClass(std::string hostName) : name(std::move(hostName)) {
    record.name = name.c_str();
    record.dataSize = sizeof(void*);
    record.destructor = [](REALobject object) {
      if (void* held = voq::WrappedObject(object)) static_cast<NSObject*>(held)->release();
    };
    record.flags = kFlagConsole;
    registered = voq::MyREALRegisterClass(&record);
  }
  std::string name;
  REALclassDefinition record{.version = kPreparedRecordVersion};
  bool registered = false;
};

class ObjectWrappers : public voqtest::StaticPluginTest {
 protected:
  void SetUp() override {
    StaticPluginTest::SetUp();
    voq::CocoaInit();
  }
  bool companion() const { return voqtest::WithCompanion(); }
};

TEST_F(ObjectWrappers, TheRegistryComesFromTheCompanion) {
  EXPECT_EQ(voq::InstanceRegistry() != nullptr, companion());
  NSObject* object = NSObject::alloc()->init();
  EXPECT_EQ(voq::FindInstance(object), nullptr);
  EXPECT_EQ(voq::FindInstance(nullptr), nullptr);
  object->release();
}

TEST_F(ObjectWrappers, WrappingAnImageTwice) {
  NSImage* image = NSImage::alloc()->init();
  EXPECT_EQ(voq::NewNSImageVOQ(nullptr), nullptr);
  {
    HostObject first = Adopt(voq::NewNSImageVOQ(image));
    HostObject second = Adopt(voq::NewNSImageVOQ(image));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first.className(), "NSImageVOQ");
    EXPECT_EQ(first.get("Handle").integer(), reinterpret_cast<intptr_t>(image));
    if (companion()) {
      EXPECT_EQ(first, second) << "the registered object, with one more reference";
      EXPECT_EQ(first.refCount(), 2);
      EXPECT_EQ(image->retainCount(), 2u) << "retained once";
      EXPECT_EQ(voq::FindInstance(image), first.get());
    } else {
      EXPECT_FALSE(first == second);
      EXPECT_EQ(image->retainCount(), 3u);
    }
  }
  EXPECT_EQ(image->retainCount(), 1u) << "each wrapper released what it held";
  EXPECT_EQ(voq::FindInstance(image), nullptr) << "and left the registry";
  image->release();
}

TEST_F(ObjectWrappers, AnUnknownHostClassGivesNull) {
  NSObject* object = NSObject::alloc()->init();
  const long made = host().calls("PluginNewInstance");
  EXPECT_EQ(voq::NewRegisteredWrapper(object, "NoSuchClassVOQ"), nullptr);
  EXPECT_EQ(host().calls("PluginNewInstance"), made + 1);
  EXPECT_EQ(object->retainCount(), 1u);
  EXPECT_EQ(voq::FindInstance(object), nullptr);
  if (companion()) {
    EXPECT_FALSE(CFDictionaryContainsKey(voq::InstanceRegistry(), object))
        << "a wrapper that was not made is not recorded";
  }
  object->release();
}

// A companion wrapper that is destroyed leaves the registry, so that wrapping its
// object again gives a live host object.
TEST_F(ObjectWrappers, ACompanionWrapperLeavesTheRegistryWithItsLife) {
  NSColor* color = NSColor::colorWithDeviceRed_green_blue_alpha(0.25f, 0.5f, 0.75f, 1);
  if (!companion()) {
    EXPECT_EQ(voq::NewNSColorVOQ(color), nullptr) << "the class is the companion's";
    return;
  }
  {
    HostObject wrapper = Adopt(voq::NewNSColorVOQ(color));
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper.className(), "NSColorVOQ");
    EXPECT_EQ(Word0(wrapper), color);
    HostObject again = Adopt(voq::NewNSColorVOQ(color));
    EXPECT_EQ(again, wrapper);
  }
  EXPECT_EQ(voq::FindInstance(color), nullptr);
  HostObject fresh = Adopt(voq::NewNSColorVOQ(color));
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh.refCount(), 1);
  EXPECT_EQ(Word0(fresh), color);
}

TEST_F(ObjectWrappers, RepresentationsAreWrappedInThePluginsOwnClasses) {
  NSBitmapImageRep* rep =
      NSBitmapImageRep::alloc()
          ->initWithBitmapDataPlanes_pixelsWide_pixelsHigh_bitsPerSample_samplesPerPixel_hasAlpha_isPlanar_colorSpaceName_bytesPerRow_bitsPerPixel(
              nullptr, 4, 4, 8, 4, YES, NO, NSCalibratedRGBColorSpace, 0, 32);
  ASSERT_NE(rep, nullptr);
  {
    HostObject fixed = Adopt(voq::NewNSBitmapImageRepVOQ(rep));
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed.className(), "NSBitmapImageRepVOQ");
    EXPECT_EQ(fixed.get("Handle").integer(), reinterpret_cast<intptr_t>(rep));
    EXPECT_EQ(voq::FindInstance(rep), companion() ? fixed.get() : nullptr);
    HostObject walked = Adopt(voq::NewNSObjectVOQ(rep, objc_getClass("NSImageRep")));
    ASSERT_TRUE(walked);
    EXPECT_EQ(walked.className(), "NSBitmapImageRepVOQ") << "the nearest class of the chain";
    EXPECT_FALSE(walked == fixed) << "the walk neither consults nor fills the registry";
    EXPECT_EQ(rep->retainCount(), 3u);
  }
  EXPECT_EQ(rep->retainCount(), 1u);
  EXPECT_EQ(voq::FindInstance(rep), nullptr) << "the destructor unregistered it";
  rep->release();
}

TEST_F(ObjectWrappers, TheWalkNeedsAnObjectOfTheRequiredClass) {
  NSString* text = NSString::stringWithUTF8String("not a view");
  const voqhost::Books before = host().books();
  const long made = host().calls("PluginNewInstance");
  EXPECT_EQ(voq::NewNSObjectVOQ(text, NSViewClass()), nullptr);
  EXPECT_EQ(voq::NewNSObjectVOQ(text, nullptr), nullptr);
  EXPECT_EQ(voq::NewNSObjectVOQ(nullptr, NSViewClass()), nullptr);
  EXPECT_EQ(host().calls("PluginNewInstance"), made) << "no host object was asked for";
  EXPECT_EQ(voqhost::Host::unbalanced(before, host().books()), "");
}

TEST_F(ObjectWrappers, TheWalkTakesTheNearestClassTheHostKnows) {
  Class custom = ClassNamed("VOQTestCustomCell", NSTextFieldCellClass());
  id cell = NewObjectOfClass(custom);
  {
    HostObject wrapper = Adopt(voq::NewNSObjectVOQ(cell, NSCellClass()));
    HostObject anyClass = Adopt(voq::NewNSObjectVOQ(cell));
    if (companion()) {
      ASSERT_TRUE(wrapper && anyClass);
      EXPECT_EQ(wrapper.className(), "NSTextFieldCellVOQ");
      EXPECT_EQ(anyClass.className(), "NSTextFieldCellVOQ");
      EXPECT_EQ(Word0(wrapper), cell);
      EXPECT_EQ(cell->retainCount(), 3u);
    } else {
      EXPECT_FALSE(wrapper || anyClass) << "no class of the chain is known";
    }
  }
  EXPECT_EQ(cell->retainCount(), 1u);
  cell->release();
}

// A class name of 199 characters still gets its host class; one of 200 is skipped
// even when the host has a class of that name, and its superclass is tried.
TEST_F(ObjectWrappers, ClassNamesOf200CharactersAreSkipped) {
  static const std::string name199 = "VOQTestCell" + std::string(199 - 11, 'A');
  static const std::string name200 = "VOQTestCell" + std::string(200 - 11, 'B');
  static TestWrapperClass host199(name199 + "VOQ");
  static TestWrapperClass host200(name200 + "VOQ");
  static TestWrapperClass hostBase("VOQTestCellBaseVOQ");
  ASSERT_TRUE(host199.registered && host200.registered && hostBase.registered);
  Class base = ClassNamed("VOQTestCellBase", NSCellClass());
  id short199 = NewObjectOfClass(ClassNamed(name199.c_str(), base));
  id long200 = NewObjectOfClass(ClassNamed(name200.c_str(), base));
  {
    HostObject kept = Adopt(voq::NewNSObjectVOQ(short199));
    HostObject skipped = Adopt(voq::NewNSObjectVOQ(long200));
    ASSERT_TRUE(kept && skipped);
    EXPECT_EQ(kept.className(), name199 + "VOQ");
    EXPECT_EQ(skipped.className(), "VOQTestCellBaseVOQ");
    EXPECT_EQ(Word0(skipped), long200);
  }
  short199->release();
  long200->release();
}

TEST_F(ObjectWrappers, ViewsWalkFromNSView) {
  Class imageView = objc_getClass("NSImageView");
  Class customView = ClassNamed("VOQTestCustomView", NSViewClass());
  id view = NewObjectOfClass(imageView);
  id custom = NewObjectOfClass(customView);
  {
    HostObject wrapped = Adopt(voq::NewNSViewVOQ(view));
    HostObject walked = Adopt(voq::NewNSViewVOQ(custom));
    EXPECT_EQ(voq::NewNSViewVOQ(nullptr), nullptr);
    if (companion()) {
      EXPECT_EQ(wrapped.className(), "NSImageViewVOQ");
      EXPECT_EQ(walked.className(), "NSViewVOQ");
    } else {
      EXPECT_FALSE(wrapped || walked);
    }
  }
  view->release();
  custom->release();
}

TEST_F(ObjectWrappers, WrapperConstructorByClassName) {
  NSColor* color = NSColor::colorWithCalibratedWhite_alpha(0.5f, 1);
  id cell = NewObjectOfClass(NSTextFieldCellClass());
  {
    HostObject byName = Adopt(voq::NewWrapperForClass(color, "NSColor"));
    HostObject walked = Adopt(voq::NewWrapperForClass(cell, "NSCell"));
    HostObject wrongClass = Adopt(voq::NewWrapperForClass(cell, "NSView"));
    EXPECT_EQ(voq::NewWrapperForClass(color, "NSNotAWrapperClass"), nullptr);
    EXPECT_EQ(voq::NewWrapperForClass(color, nullptr), nullptr);
    EXPECT_FALSE(wrongClass) << "a cell is no view";
    if (companion()) {
      EXPECT_EQ(byName.className(), "NSColorVOQ");
      EXPECT_EQ(voq::FindInstance(color), byName.get()) << "fixed names go through the registry";
      EXPECT_EQ(walked.className(), "NSTextFieldCellVOQ");
    } else {
      EXPECT_FALSE(byName || walked);
    }
  }
  cell->release();
}

}  // namespace
