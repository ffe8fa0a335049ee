// NSApplication: the one application object of the process. There is no event loop
// and no window server behind it; it exists so that code written for a Cocoa
// application finds what it expects.
#pragma once

#include "objc/object.h"

class VOQ_EXPORT NSApplication : public NSObject {
  VOQ_DECLARE_CLASS(NSApplication)
 public:
  // The application object, made on first use and never deallocated; also NSApp.
  static NSApplication* sharedApplication();

 protected:
  NSApplication() = default;
  ~NSApplication() override = default;
};

// Null until sharedApplication has been called.
extern VOQ_EXPORT NSApplication* NSApp;

// Prepares Cocoa for use in a program that is not a Cocoa application: brings up the
// application object. Always succeeds (YES).
VOQ_EXPORT BOOL NSApplicationLoad();
