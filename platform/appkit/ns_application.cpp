#include "appkit/ns_application.h"

#include <atomic>

namespace {

// NSApplication's superclass, known here only by name.
struct NSResponderClass {
  static Class classObject() { return objc::registerClass("NSResponder", NSObject::classObject()); }
};

}  // namespace

VOQ_DEFINE_CLASS(NSApplication, NSResponderClass)

NSApplication* NSApp = nullptr;

NSApplication* NSApplication::sharedApplication() {
  static NSApplication* application = [] {
    NSApplication* made = alloc();
    objc::makeImmortal(made);
    NSApp = made;
    return made;
  }();
  return application;
}

BOOL NSApplicationLoad() {
  NSApplication::sharedApplication();
  return YES;
}
