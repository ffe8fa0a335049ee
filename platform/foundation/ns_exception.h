// NSException: a name, a reason and a user-info dictionary, thrown as a C++ exception
// of type NSException* by raise(). Catch it with `catch (NSException* e)`.
//
// Lifetime: raise() keeps the exception alive while the stack unwinds (autorelease
// pools released on the way would otherwise free it) and for the handlers; that
// reference is dropped at the next raise on the thread or the next autorelease pool
// released outside any handler. A handler that keeps the exception longer retains it.
#pragma once

#include "foundation/ns_string.h"
#include "objc/object.h"

class NSDictionary;

class VOQ_EXPORT NSException : public NSObject {
  VOQ_DECLARE_CLASS(NSException)
 public:
  // Autoreleased.
  static NSException* exceptionWithName_reason_userInfo(NSString* name, NSString* reason,
                                                        NSDictionary* userInfo);
  NSException* initWithName_reason_userInfo(NSString* name, NSString* reason,
                                            NSDictionary* userInfo);

  // Makes an exception with a formatted reason (see NSString stringWithFormat) and
  // raises it.
  [[noreturn]] static void raise_format(NSString* name, NSString* format, ...);
  [[noreturn]] static void raise_format(NSString* name, const char* format, ...);

  [[noreturn]] void raise();

  NSString* name() const { return name_; }
  NSString* reason() const { return reason_; }
  NSDictionary* userInfo() const { return userInfo_; }
  // The reason, as -description gives it (the name when there is no reason).
  std::string descriptionText() const override;

 protected:
  NSException() = default;
  ~NSException() override;

  // Raises an exception the caller owns one reference to, handing that reference over.
  [[noreturn]] static void raiseOwned(NSException* exception);

 private:
  NSString* name_ = nullptr;
  NSString* reason_ = nullptr;
  NSDictionary* userInfo_ = nullptr;
};

VOQ_EXPORT extern NSString* const NSGenericException;
VOQ_EXPORT extern NSString* const NSRangeException;
VOQ_EXPORT extern NSString* const NSInvalidArgumentException;
VOQ_EXPORT extern NSString* const NSInternalInconsistencyException;
VOQ_EXPORT extern NSString* const NSMallocException;
VOQ_EXPORT extern NSString* const NSCharacterConversionException;
