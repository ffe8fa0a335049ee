// The classes known by name only: each with the superclass chain of the real
// frameworks, so type tests and walks up the chain behave as there; objects of them
// are made with objc::makeWithClass.
#include <gtest/gtest.h>

#include <string>

#include "objc/objc.h"
#include "support/books.h"

namespace {

std::string chainOf(const char* name) {
  std::string chain;
  for (Class c = objc_getClass(name); c; c = class_getSuperclass(c)) {
    if (!chain.empty()) chain += " < ";
    chain += class_getName(c);
  }
  return chain;
}

using NamedClasses = voq::test::BooksTest;

TEST_F(NamedClasses, CarryTheChainsOfTheFrameworks) {
  EXPECT_EQ(chainOf("NSPathComponentCell"),
            "NSPathComponentCell < NSTextFieldCell < NSActionCell < NSCell < NSObject");
  EXPECT_EQ(chainOf("NSTextView"), "NSTextView < NSText < NSView < NSResponder < NSObject");
  EXPECT_EQ(chainOf("NSFontPanel"), "NSFontPanel < NSPanel < NSWindow < NSResponder < NSObject");
  EXPECT_EQ(chainOf("NSApplication"), "NSApplication < NSResponder < NSObject");
  EXPECT_EQ(chainOf("NSTextStorage"),
            "NSTextStorage < NSMutableAttributedString < NSAttributedString < NSObject");
  EXPECT_EQ(chainOf("NSDirectoryEnumerator"), "NSDirectoryEnumerator < NSEnumerator < NSObject");
  EXPECT_EQ(chainOf("NSPDFImageRep"), "NSPDFImageRep < NSImageRep < NSObject");
  EXPECT_EQ(chainOf("NSDistributedNotificationCenter"),
            "NSDistributedNotificationCenter < NSNotificationCenter < NSObject");
}

TEST_F(NamedClasses, ObjectsOfThemPassTypeTestsAlongTheChain) {
  NSObject* comboBox = objc::makeWithClass<NSObject>(objc_getClass("NSComboBox"));
  EXPECT_STREQ(comboBox->className(), "NSComboBox");
  EXPECT_TRUE(comboBox->isKindOfClass(objc_getClass("NSTextField")));
  EXPECT_TRUE(comboBox->isKindOfClass(objc_getClass("NSView")));
  EXPECT_FALSE(comboBox->isKindOfClass(objc_getClass("NSCell")));
  EXPECT_FALSE(comboBox->respondsToSelector("stringValue")) << "no behaviour";
  comboBox->release();
}

// The later system's classes; the older-system build has none of them
// (tests/older_system).
TEST_F(NamedClasses, TheLaterSystemsClassesArePresent) {
  for (const char* name : {"NSUserNotification", "NSDraggingImageComponent", "QuartzFilter",
                           "QCComposition", "QCCompositionRepository"})
    EXPECT_EQ(chainOf(name), std::string(name) + " < NSObject");
}

}  // namespace
