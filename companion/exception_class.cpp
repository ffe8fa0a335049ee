// NSExceptionVOQ, the host exception class (a RuntimeException) that carries an
// NSException with the exception's reason as its Message, and the class messages that
// make one ("NewNSExceptionVOQ:") and prepare exception handling ("PrepareNSExceptionVOQ").
#include <cstdlib>
#include <exception>
#include <string>

#include "class_records.h"
#include "companion_classes.h"
#include "corefoundation/cf_string.h"
#include "foundation/ns_exception.h"
#include "foundation/ns_log.h"
#include "foundation/ns_string.h"
#include "objc/class.h"

namespace companion {

namespace {

constexpr uint32_t kUTF8 = 0x08000100;

const Word* gRecord = nullptr;

void destroyException(RBObject object) {
  NSException** held = InstanceData<NSException*>(object, gRecord);
  if (NSException* exception = *held) {
    *held = nullptr;
    exception->release();
  }
}

// A new host string with the text in UTF-8, one reference for the caller; null for a
// null or empty text.
RBString hostStringOf(NSString* text) {
  if (!text) return nullptr;
  CFIndex length = CFStringGetLength(text);
  if (length < 1) return nullptr;
  std::string bytes(static_cast<size_t>(length) * 3, '\0');
  CFIndex used = 0;
  CFIndex converted = CFStringGetBytes(text, CFRangeMake(0, length), kCFStringEncodingUTF8, '?',
                                       false, reinterpret_cast<UInt8*>(bytes.data()),
                                       static_cast<CFIndex>(bytes.size()), &used);
  if (converted < 1) return nullptr;
  return buildStringWithEncoding(bytes.data(), static_cast<intptr_t>(used), kUTF8);
}

// "NewNSExceptionVOQ:": a new NSExceptionVOQ holding the exception (retained), its
// Message the exception's reason; one host reference for the caller, or null.
RBObject newNSExceptionVOQ(Class, SEL, NSException* exception) {
  if (!exception || !gRecord) return nullptr;
  RBObject object = newInstance("NSExceptionVOQ");
  if (!object) return nullptr;
  *InstanceData<NSException*>(object, gRecord) = static_cast<NSException*>(exception->retain());
  if (RBString message = hostStringOf(exception->reason())) {
    setStringProperty(object, "Message", message);
    unlockString(message);
  }
  return object;
}

std::terminate_handler gPreviousTerminate = nullptr;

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

// "PrepareNSExceptionVOQ": installs the log of uncaught NSExceptions, once.
void prepareNSException(Class, SEL) {
  static const bool installed = [] {
    gPreviousTerminate = std::set_terminate(logUncaughtNSException);
    return true;
  }();
  (void)installed;
}

}  // namespace

void RegisterExceptionClass(int recordVersion) {
  gRecord = RegisterClass({.name = "NSExceptionVOQ",
                           .superName = "RuntimeException",
                           .dataSize = sizeof(NSException*),
                           .destructor = destroyException},
                          recordVersion);
  class_addClassMethod(NSException::classObject(),
                       "NewNSExceptionVOQ:", reinterpret_cast<IMP>(newNSExceptionVOQ), "^v@:@");
  class_addClassMethod(NSException::classObject(), "PrepareNSExceptionVOQ",
                       reinterpret_cast<IMP>(prepareNSException), "v@:");
}

}  // namespace companion
