// The companion plug-in as the host loads it: its helper classes with their instance
// data, constructors and destructors, and the class messages it adds to NSException.
// Runs with the companion loaded and without it.
#include <gmock/gmock.h>

#include <cstring>

#include "corefoundation/cf_dictionary.h"
#include "corefoundation/cf_string.h"
#include "foundation/ns_dictionary.h"
#include "foundation/ns_exception.h"
#include "objc/message.h"
#include "plugin/test_host.h"

namespace {

using voqtest::PluginTest;

class Companion : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    if (!voqtest::WithCompanion()) GTEST_SKIP() << "the companion is not loaded";
  }
};

class WithoutCompanion : public PluginTest {};

constexpr uintptr_t kRBCF = 0x52424346;

TEST_F(Companion, RegistersItsClassesWithTheAnnouncedVersion) {
  std::optional<voqhost::LoadResult> load = voqtest::LoadOf(voqhost::Host::companionPath());
  ASSERT_TRUE(load && load->ok);
  ASSERT_TRUE(load->announcedVersion.has_value());
  for (const voqhost::HostClass* cls : load->classes) {
    EXPECT_EQ(cls->recordVersion, *load->announcedVersion) << cls->name;
    EXPECT_EQ(cls->flags, 0x4u) << cls->name;
  }
  for (const char* name : {"NSRectVOQ", "NSSizeVOQ", "NSPointVOQ", "NSRangeVOQ", "NSColorVOQ",
                           "NSColorSpaceVOQ", "CGColorSpaceVOQ", "CGImageVOQ", "CFObjectVOQ",
                           "CFStringVOQ", "CFUUIDVOQ", "CTRunDelegateVOQ", "NSViewVOQ", "NSCellVOQ",
                           "NSTextViewVOQ", "NSFontVOQ", "NSExceptionVOQ"}) {
    EXPECT_NE(host().findClass(name), nullptr) << name;
  }
  EXPECT_EQ(host().findClass("NSImageRepVOQ")->plugin, voqhost::Host::pluginPath())
      << "the image classes are the plug-in's own";
  EXPECT_EQ(host().classNamed("NSExceptionVOQ").superclass->name, "RuntimeException");
  EXPECT_EQ(host().classNamed("CFStringVOQ").superclass->name, "CFObjectVOQ");
  EXPECT_EQ(host().classNamed("NSTextViewVOQ").superclass->name, "NSTextVOQ");
}

TEST_F(Companion, GeometryFieldsAreProperties) {
  voqhost::HostObject rect = host().newInstance("NSRectVOQ");
  ASSERT_TRUE(rect);
  rect.set("x", 1.5f);
  rect.set("y", 2.0f);
  rect.set("width", 3.0f);
  rect.set("height", 4.25f);
  float fields[4];
  std::memcpy(fields, rect.data(), sizeof fields);
  EXPECT_THAT(fields, ::testing::ElementsAre(1.5f, 2.0f, 3.0f, 4.25f));
  EXPECT_EQ(rect.get("height").single(), 4.25f);

  voqhost::HostObject size = host().newInstance("NSSizeVOQ");
  size.field<float>(4) = 20.25f;
  EXPECT_EQ(size.get("width").single(), 0.0f) << "new objects start zero-filled";
  EXPECT_EQ(size.get("height").single(), 20.25f);

  voqhost::HostObject point = host().newInstance("NSPointVOQ");
  point.set("y", -7.0f);
  EXPECT_EQ(point.field<float>(4), -7.0f);

  voqhost::HostObject range = host().newInstance("NSRangeVOQ");
  range.set("location", 4000000000UL);
  range.set("length", 12UL);
  EXPECT_EQ(range.field<uint32_t>(0), 4000000000u);
  EXPECT_EQ(range.field<uint32_t>(4), 12u);
}

// Destroying a wrapper gives back the one reference its word 0 holds; subclasses keep
// the word of their root class.
class Wrappers : public Companion,
                 public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(Wrappers, DestroyingReleasesTheWrappedObject) {
  auto [name, root] = GetParam();
  NSObject* wrapped = NSObject::alloc()->init();
  const long before = objc::liveInstances("NSObject");
  {
    voqhost::HostObject wrapper = host().newInstance(name);
    ASSERT_TRUE(wrapper);
    EXPECT_TRUE(wrapper.isA(root));
    EXPECT_EQ(wrapper.field<NSObject*>(0, root), nullptr);
    wrapper.field<NSObject*>(0, root) = wrapped;
  }
  EXPECT_EQ(objc::liveInstances("NSObject"), before - 1);
  voqhost::HostObject empty = host().newInstance(name);  // nothing to release
}

INSTANTIATE_TEST_SUITE_P(Classes, Wrappers,
                         ::testing::Values(std::pair{"NSColorVOQ", "NSColorVOQ"},
                                           std::pair{"NSColorSpaceVOQ", "NSColorSpaceVOQ"},
                                           std::pair{"CGColorSpaceVOQ", "CGColorSpaceVOQ"},
                                           std::pair{"NSTextViewVOQ", "NSResponderVOQ"},
                                           std::pair{"NSSearchFieldCellVOQ", "NSCellVOQ"},
                                           std::pair{"NSOperationVOQ", "NSOperationVOQ"},
                                           std::pair{"CGImageVOQ", "CGImageVOQ"},
                                           std::pair{"CFObjectVOQ", "CFObjectVOQ"},
                                           std::pair{"CFStringVOQ", "CFObjectVOQ"},
                                           std::pair{"CTRunDelegateVOQ", "CFObjectVOQ"}));

TEST_F(Companion, CoreFoundationWrappersCarryTheTag) {
  for (auto [name, root] :
       {std::pair{"CGImageVOQ", "CGImageVOQ"}, std::pair{"CFObjectVOQ", "CFObjectVOQ"},
        std::pair{"CFDictionaryVOQ", "CFObjectVOQ"}, std::pair{"CTFontVOQ", "CFObjectVOQ"}}) {
    voqhost::HostObject wrapper = host().newInstance(name);
    ASSERT_TRUE(wrapper) << name;
    EXPECT_EQ(wrapper.field<uintptr_t>(2 * sizeof(uintptr_t), root), kRBCF) << name;
    EXPECT_EQ(wrapper.field<uint32_t>(2 * sizeof(uintptr_t), root), 0x52424346u) << name;
  }
  voqhost::HostObject color = host().newInstance("NSColorVOQ");
  EXPECT_EQ(host().classNamed("NSColorVOQ").dataSize, 16u) << "one word, rounded";
}

// The class messages on NSException.

TEST_F(Companion, TheRegistryRetainsNothing) {
  Class cls = NSException::classObject();
  ASSERT_TRUE(cls->respondsToSelector("GetInstancesDictionaryVOQ"));
  auto registry = objc::sendClass<CFMutableDictionaryRef>(cls, "GetInstancesDictionaryVOQ");
  ASSERT_NE(registry, nullptr);
  EXPECT_EQ(objc::sendClass<CFMutableDictionaryRef>(cls, "GetInstancesDictionaryVOQ"), registry);
  NSObject* key = NSObject::alloc()->init();
  voqhost::HostObject value = host().newInstance("NSColorVOQ");
  CFDictionarySetValue(registry, key, value.get());
  EXPECT_EQ(key->retainCount(), 1u);
  EXPECT_EQ(value.refCount(), 1);
  EXPECT_EQ(CFDictionaryGetValue(registry, key), value.get());
  CFDictionaryRemoveValue(registry, key);
  EXPECT_EQ(CFDictionaryGetCount(registry), 0);
  key->release();
}

TEST_F(Companion, NewNSExceptionVOQCarriesTheException) {
  Class cls = NSException::classObject();
  ASSERT_TRUE(cls->respondsToSelector("NewNSExceptionVOQ:"));
  struct Row {
    NSString* reason;
    const char* message;  // null: a nil Message
  };
  const Row rows[] = {{CFSTR("broken"), "broken"},
                      {CFSTR("caf\u00E9 \U0001F600"), "caf\u00E9 \U0001F600"},
                      {nullptr, nullptr}};
  for (const Row& row : rows) {
    NSException* exception =
        NSException::alloc()->initWithName_reason_userInfo(CFSTR("Name"), row.reason, nullptr);
    {
      auto made = voqhost::HostObject::adopt(
          objc::sendClass<REALobjectStruct*>(cls, "NewNSExceptionVOQ:", exception));
      ASSERT_TRUE(made);
      EXPECT_EQ(made.refCount(), 1);
      EXPECT_EQ(made.className(), "NSExceptionVOQ");
      EXPECT_TRUE(made.isA("RuntimeException"));
      EXPECT_EQ(exception->retainCount(), 2u);
      EXPECT_EQ(made.field<NSException*>(0, "NSExceptionVOQ"), exception);
      voqhost::Value message = made.get("Message");
      if (row.message) {
        EXPECT_EQ(message.text(), row.message);
      } else {
        EXPECT_TRUE(message.isNil());
      }
      EXPECT_EQ(made.get("ErrorNumber").integer(), 0);
    }
    EXPECT_EQ(exception->retainCount(), 1u) << "released with its host object";
    exception->release();
  }
  EXPECT_EQ(objc::sendClass<REALobjectStruct*>(
                cls, "NewNSExceptionVOQ:", static_cast<NSException*>(nullptr)),
            nullptr);
}

TEST_F(Companion, UncaughtNSExceptionsAreLoggedOncePrepared) {
  Class cls = NSException::classObject();
  ASSERT_TRUE(cls->respondsToSelector("PrepareNSExceptionVOQ"));
  objc::sendClass<void>(cls, "PrepareNSExceptionVOQ");
  objc::sendClass<void>(cls, "PrepareNSExceptionVOQ");
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(([]() noexcept {
                 NSException::exceptionWithName_reason_userInfo(CFSTR("VOQUncaught"),
                                                                CFSTR("nobody"), nullptr)
                     ->raise();
               }()),
               "Uncaught NSException VOQUncaught: nobody");
}

TEST_F(WithoutCompanion, NothingAnswersAndNoClassExists) {
  if (voqtest::WithCompanion()) GTEST_SKIP() << "the companion is loaded";
  Class cls = NSException::classObject();
  for (const char* selector :
       {"GetInstancesDictionaryVOQ", "PrepareNSExceptionVOQ", "NewNSExceptionVOQ:"}) {
    EXPECT_FALSE(cls->respondsToSelector(selector)) << selector;
  }
  for (const char* name :
       {"NSRectVOQ", "NSSizeVOQ", "CGImageVOQ", "CFObjectVOQ", "NSExceptionVOQ"}) {
    EXPECT_EQ(host().findClass(name), nullptr) << name;
  }
}

}  // namespace
