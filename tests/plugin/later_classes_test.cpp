// The classes of later systems are missing from the older platform build; the others
// are there.
#include <gtest/gtest.h>

#include "objc/class.h"

namespace {

TEST(OlderSystemClasses, TheLaterSystemsClassesAreMissing) {
  for (const char* name : {"NSUserNotification", "NSDraggingImageComponent", "QuartzFilter",
                           "QCComposition", "QCCompositionRepository"})
    EXPECT_EQ(objc_getClass(name), nullptr) << name;
  EXPECT_NE(objc_getClass("NSPathComponentCell"), nullptr);
}

}  // namespace
