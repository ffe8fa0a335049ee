// CocoaInit in a host without the companion plug-in, whose messages to NSException then
// appear (as they would once a companion registered them): the steps that need them are
// repeated until they are answered, the others run once, each independently.
#include <gtest/gtest.h>

#include "appkit/ns_application.h"
#include "corefoundation/cf_dictionary.h"
#include "foundation/ns_dictionary.h"
#include "foundation/ns_exception.h"
#include "frame/cocoa_init.h"
#include "frame/instance_registry.h"
#include "objc/class.h"
#include "plugin/test_host.h"

namespace {

int gDictionaryAsked = 0;
int gPrepared = 0;
CFMutableDictionaryRef gAnswer = nullptr;

CFMutableDictionaryRef getInstancesDictionary(Class, SEL) {
  ++gDictionaryAsked;
  return gAnswer;
}

void prepareExceptions(Class, SEL) { ++gPrepared; }

TEST(CocoaInit, RepeatsTheCompanionStepsUntilTheyAreAnswered) {
  ASSERT_FALSE(voqtest::WithCompanion()) << "runs in a host without the companion";
  voqtest::HostForInternals();

  voq::CocoaInit();
  EXPECT_EQ(voq::InstanceRegistry(), nullptr);
  EXPECT_NE(NSApp, nullptr) << "the application is up without the companion";

  Class exceptions = NSException::classObject();
  class_addClassMethod(exceptions, "GetInstancesDictionaryVOQ",
                       reinterpret_cast<IMP>(getInstancesDictionary), "^v@:");
  class_addClassMethod(exceptions, "PrepareNSExceptionVOQ",
                       reinterpret_cast<IMP>(prepareExceptions), "v@:");
  voq::CocoaInit();
  EXPECT_EQ(gDictionaryAsked, 1);
  EXPECT_EQ(gPrepared, 1);
  voq::CocoaInit();
  EXPECT_EQ(gDictionaryAsked, 2) << "a nil registry is asked for again";
  EXPECT_EQ(gPrepared, 1) << "the preparation ran once it was answered";

  gAnswer = CFDictionaryCreateMutable(nullptr, 0, nullptr, nullptr);
  voq::CocoaInit();
  EXPECT_EQ(voq::InstanceRegistry(), gAnswer);
  voq::CocoaInit();
  EXPECT_EQ(gDictionaryAsked, 3) << "kept once there";
  EXPECT_EQ(voq::InstanceRegistry(), gAnswer);
  CFRelease(gAnswer);
}

}  // namespace
