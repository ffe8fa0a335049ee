// The class messages the companion adds to NSException for the plug-ins of its family:
// the shared instance registry and the preparation of exception handling.
#include <exception>

#include "companion_classes.h"
#include "corefoundation/cf_dictionary.h"
#include "foundation/ns_exception.h"
#include "foundation/ns_log.h"
#include "objc/class.h"

namespace companion {

namespace {

CFMutableDictionaryRef gInstances = nullptr;
std::terminate_handler gPreviousTerminate = nullptr;

// "GetInstancesDictionaryVOQ": AppKit object -> host object. Created with no callbacks:
// host objects are no Core Foundation objects, so values are neither retained nor
// released, and neither are the keys, which the plug-ins remove before letting go.
CFMutableDictionaryRef getInstancesDictionary(Class, SEL) { return gInstances; }

// An NSException nobody caught is logged before the process ends.
[[noreturn]] void logUncaughtNSException() {
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (NSException* exception) {
      if (exception) {
        NSLog(CFSTR("Uncaught NSException %@: %@"), exception->name(), exception->reason());
      }
    } catch (...) {
    }
  }
  if (gPreviousTerminate) gPreviousTerminate();
  std::abort();
}

// "PrepareNSExceptionVOQ": installs the uncaught-exception log once.
void prepareNSException(Class, SEL) {
  static const bool installed = [] {
    gPreviousTerminate = std::set_terminate(logUncaughtNSException);
    return true;
  }();
  (void)installed;
}

}  // namespace

void AddNSExceptionMessages() {
  if (!gInstances) {
    gInstances = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, nullptr, nullptr);
    // Lives as long as the process; not counted among the objects a test may leak.
    objc::makeImmortal(gInstances);
  }
  Class cls = NSException::classObject();
  class_addClassMethod(cls, "GetInstancesDictionaryVOQ", reinterpret_cast<IMP>(getInstancesDictionary),
                       "^v@:");
  class_addClassMethod(cls, "PrepareNSExceptionVOQ", reinterpret_cast<IMP>(prepareNSException), "v@:");
}

}  // namespace companion
