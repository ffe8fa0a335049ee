// The companion's value messages: time values between NSValues and host objects, the
// QuickTime movie view's wrapper, the wrapper that carries host objects through
// Foundation collections, and the wrapper classes the plug-in tests objects against.
#include <gmock/gmock.h>

#include <cstdint>
#include <cstring>

#include "foundation/ns_array.h"
#include "foundation/ns_value.h"
#include "objc/message.h"
#include "plugin/test_host.h"

namespace {

using voqhost::HostObject;

class CompanionValues : public voqtest::PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    if (!voqtest::WithCompanion()) GTEST_SKIP() << "the companion is not loaded";
  }
};

struct CMTime {
  int64_t value;
  int32_t timescale;
  uint32_t flags;
  int64_t epoch;
};
struct CMTimeRange {
  CMTime start, duration;
};

REALobjectStruct* timeObjectOf(NSValue* value, SEL selector) {
  return objc::send<REALobjectStruct*>(value, selector);
}

NSValue* valueOfTimeObject(SEL selector, const HostObject& object) {
  return objc::sendClass<NSValue*>(NSValue::classObject(), selector, object.get());
}

TEST_F(CompanionValues, TimeValuesBecomeHostObjectsAndBack) {
  const CMTime time{600, 30, 1, 2};
  NSValue* value = NSValue::valueWithBytes_objCType(&time, "{?=qiIq}");
  ASSERT_TRUE(value->respondsToSelector("CMTimeValueVOQ"));
  HostObject object = HostObject::adopt(timeObjectOf(value, "CMTimeValueVOQ"));
  ASSERT_TRUE(object);
  EXPECT_EQ(object.className(), "CMTimeVOQ");
  EXPECT_EQ(object.get("value").integer(), 600);
  EXPECT_EQ(object.get("timescale").integer(), 30);
  EXPECT_EQ(object.get("epoch").integer(), 2);

  object.set("value", 1200LL);
  NSValue* back = valueOfTimeObject("valueWithCMTimeVOQ:", object);
  ASSERT_TRUE(back);
  EXPECT_STREQ(back->objCType(), "{?=qiIq}");
  CMTime read{};
  back->getValue_size(&read, sizeof read);
  EXPECT_EQ(read.value, 1200);
  EXPECT_EQ(read.timescale, 30);
  EXPECT_EQ(read.flags, 1u);

  EXPECT_EQ(timeObjectOf(value, "QTTimeValueVOQ"), nullptr) << "a value of another type";
  EXPECT_EQ(timeObjectOf(NSValue::valueWithSize(NSMakeSize(1, 2)), "CMTimeValueVOQ"), nullptr);
  EXPECT_EQ(valueOfTimeObject("valueWithCMTimeVOQ:", HostObject()), nullptr);
}

TEST_F(CompanionValues, RangesAndMappingsCarryEveryField) {
  const CMTimeRange range{{1, 2, 3, 4}, {5, 6, 7, 8}};
  NSValue* value = NSValue::valueWithBytes_objCType(&range, "{?={?=qiIq}{?=qiIq}}");
  HostObject object = HostObject::adopt(timeObjectOf(value, "CMTimeRangeValueVOQ"));
  ASSERT_TRUE(object);
  EXPECT_EQ(object.get("startValue").integer(), 1);
  EXPECT_EQ(object.get("durationEpoch").integer(), 8);

  const int64_t qt[4] = {9, int64_t(10) | int64_t(11) << 32, 12, int64_t(13) | int64_t(14) << 32};
  HostObject qtRange = HostObject::adopt(timeObjectOf(
      NSValue::valueWithBytes_objCType(qt, "{?={?=qll}{?=qll}}"), "QTTimeRangeValueVOQ"));
  ASSERT_TRUE(qtRange);
  EXPECT_EQ(qtRange.get("timeTimeValue").integer(), 9);
  EXPECT_EQ(qtRange.get("timeTimeScale").integer(), 10);
  EXPECT_EQ(qtRange.get("durationFlags").integer(), 14);

  HostObject mapping = host().newInstance("CMTimeMappingVOQ");
  mapping.set("targetDurationValue", 77LL);
  NSValue* mapped = valueOfTimeObject("valueWithCMTimeMappingVOQ:", mapping);
  ASSERT_TRUE(mapped);
  EXPECT_EQ(NSValue::sizeOfObjCType(mapped->objCType()), 4 * sizeof(CMTime));
  CMTime times[4]{};
  mapped->getValue_size(times, sizeof times);
  EXPECT_EQ(times[3].value, 77);
}

TEST_F(CompanionValues, OnlyMovieViewsGetTheQuickTimeWrapper) {
  Class cls = NSValue::classObject();
  ASSERT_TRUE(cls->respondsToSelector("NewQTKitNSViewVOQ:"));
  NSObject* view = objc::makeWithClass<NSObject>(objc_getClass("NSView"));
  EXPECT_EQ(objc::sendClass<REALobjectStruct*>(cls, "NewQTKitNSViewVOQ:", view), nullptr);
  NSObject* movieView =
      objc::makeWithClass<NSObject>(objc::registerClass("QTMovieView", objc_getClass("NSView")));
  HostObject wrapper =
      HostObject::adopt(objc::sendClass<REALobjectStruct*>(cls, "NewQTKitNSViewVOQ:", movieView));
  ASSERT_TRUE(wrapper);
  EXPECT_EQ(wrapper.className(), "QTMovieViewVOQ");
  EXPECT_TRUE(wrapper.isA("NSViewVOQ"));
  EXPECT_EQ(wrapper.field<NSObject*>(0, "NSResponderVOQ"), movieView);
  EXPECT_EQ(movieView->retainCount(), 2u);
  wrapper = HostObject();
  EXPECT_EQ(movieView->retainCount(), 1u) << "the wrapper gave its reference back";
  movieView->release();
  view->release();
}

TEST_F(CompanionValues, TheObjectWrapperCarriesAHostObjectThroughCollections) {
  Class cls = objc_getClass("VOQREALobjectWrapper");
  ASSERT_TRUE(cls);
  HostObject block = host().memoryBlock(8);
  NSArray* array = nullptr;
  {
    id wrapper = objc::sendClass<id>(cls, "wrap:", block.get());
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(block.refCount(), 2) << "the wrapper holds a reference";
    EXPECT_TRUE(wrapper->isEqual(objc::sendClass<id>(cls, "wrap:", block.get())));
    array = static_cast<NSArray*>(NSArray::arrayWithObject(wrapper)->retain());
  }
  HostObject back =
      HostObject::adopt(objc::send<REALobjectStruct*>(array->objectAtIndex(0), "unwrap"));
  EXPECT_EQ(back, block) << "the same host object, with a reference for the caller";
  EXPECT_EQ(objc::sendClass<id>(cls, "wrap:", nullptr), nullptr);
  array->release();
}

TEST_F(CompanionValues, TheWrapperClassesOfEveryListAreRegistered) {
  for (const char* name :
       {"WebUIDelegateVOQ", "WebResourceLoadDelegateVOQ", "WebFrameLoadDelegateVOQ",
        "WebDownloadDelegateVOQ", "WebPolicyDelegateVOQ", "DRBurnVOQ", "PDFAnnotationVOQ",
        "PDFActionVOQ", "CGColorVOQ", "CGFontVOQ", "CGPathVOQ", "CGContextVOQ", "CGLayerVOQ",
        "QTKitTimeVOQ", "QTKitTimeRangeVOQ", "CMTimeVOQ", "CMTimeRangeVOQ", "CMTimeMappingVOQ"})
    EXPECT_NE(host().findClass(name), nullptr) << name;
}

TEST(WithoutCompanionValues, NoValueMessageAndNoWrapperClass) {
  if (voqtest::WithCompanion()) GTEST_SKIP() << "the companion is loaded";
  voqtest::HostWithPlugins();
  Class cls = NSValue::classObject();
  for (const char* selector : {"NewQTKitNSViewVOQ:", "valueWithQTTimeVOQ:", "valueWithCMTimeVOQ:"})
    EXPECT_FALSE(cls->respondsToSelector(selector)) << selector;
  EXPECT_FALSE(cls->instancesRespondToSelector("CMTimeValueVOQ"));
  EXPECT_EQ(objc_getClass("VOQREALobjectWrapper"), nullptr);
}

}  // namespace
