// The application object and the image-name constants.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "appkit/ns_application.h"
#include "appkit/ns_image_names.h"
#include "carbon/icons.h"
#include "foundation/ns_string.h"
#include "objc/objc.h"
#include "support/books.h"

namespace {

// A null string gets a visible text, so a failed comparison prints it instead of dereferencing
// null.
std::string text(NSString* s) { return s ? s->utf8() : "<null>"; }

class AppKitTest : public voq::test::BooksTest {};

TEST_F(AppKitTest, ApplicationObject) {
  EXPECT_EQ(NSApplicationLoad(), YES);
  NSApplication* app = NSApplication::sharedApplication();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(NSApplication::sharedApplication(), app);
  EXPECT_EQ(NSApp, app);
  EXPECT_STREQ(class_getName(class_getSuperclass(app->class_())), "NSResponder");
  EXPECT_TRUE(app->isKindOfClass(NSObject::classObject()));
  // The caller does not own the shared object, yet a stray release must leave it usable: the next
  // line expects the same pointer again.
  app->release();  // immortal: nothing happens
  EXPECT_EQ(NSApplication::sharedApplication(), app);
  // The object still exists here, so a count of 0 shows that it is kept out of the live count, not
  // that it was destroyed.
  EXPECT_EQ(objc::liveInstances("NSApplication"), 0);  // not counted as a leak
}

TEST(ImageNames, SixtyConstantsNamedAfterThemselves) {
  size_t count = 0;
  const VOQImageNameEntry* entries = VOQImageNames(&count);
  ASSERT_EQ(count, 60u);
  std::set<std::string> values;
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(entries[i].constant);
    // An entry points to the constant, which in turn points to the string, so both levels are
    // checked before use.
    ASSERT_NE(entries[i].value, nullptr);
    NSString* value = *entries[i].value;
    ASSERT_NE(value, nullptr);
    const std::string constant = entries[i].constant;
    // "NSImageName" has 11 characters, and substr(11) keeps what follows: NSImageNameComputer
    // gives "Computer", and the expected value is "NSComputer".
    ASSERT_EQ(constant.rfind("NSImageName", 0), 0u);
    EXPECT_EQ(text(value), "NS" + constant.substr(11));
    values.insert(text(value));
    value->release();  // immortal
    // Read again through the table after the release, to show that the constant still holds its
    // text.
    EXPECT_EQ(text(*entries[i].value), "NS" + constant.substr(11));
  }
  // A set drops duplicates, so 60 values here mean that no two constants share a string.
  EXPECT_EQ(values.size(), 60u);
  EXPECT_EQ(text(NSImageNameComputer), "NSComputer");
  EXPECT_EQ(text(NSImageNameDotMac), "NSDotMac");
  EXPECT_EQ(text(NSImageNameApplicationIcon), "NSApplicationIcon");
  EXPECT_EQ(text(NSImageNameMenuOnStateTemplate), "NSMenuOnStateTemplate");
  EXPECT_EQ(text(NSImageNameShareTemplate), "NSShareTemplate");
  EXPECT_EQ(text(NSImageNameInvalidDataFreestandingTemplate), "NSInvalidDataFreestandingTemplate");
}

TEST(ImageNames, SomeNamesHaveASystemIcon) {
  EXPECT_EQ(VOQSystemIconTypeForImageName("NSComputer"), kComputerIcon);
  EXPECT_EQ(VOQSystemIconTypeForImageName("NSFolder"), kGenericFolderIcon);
  EXPECT_EQ(VOQSystemIconTypeForImageName("NSTrashFull"), kFullTrashIcon);
  EXPECT_EQ(VOQSystemIconTypeForImageName("NSCaution"), kAlertCautionIcon);
  // 0 means that there is no system icon, both for a name without one and for null; the loop below
  // relies on it to skip such names.
  EXPECT_EQ(VOQSystemIconTypeForImageName("NSAddTemplate"), 0u);
  EXPECT_EQ(VOQSystemIconTypeForImageName(nullptr), 0u);
  // Every icon named here can be made.
  size_t count = 0;
  const VOQImageNameEntry* entries = VOQImageNames(&count);
  for (size_t i = 0; i < count; ++i) {
    OSType type = VOQSystemIconTypeForImageName(text(*entries[i].value).c_str());
    if (!type) continue;
    IconRef icon = nullptr;
    // The constant's name is streamed so that a failure tells which of the 60 entries has a type
    // without an icon.
    EXPECT_EQ(GetIconRef(0, kSystemIconsCreator, type, &icon), noErr) << entries[i].constant;
    ReleaseIconRef(icon);
  }
}

}  // namespace
