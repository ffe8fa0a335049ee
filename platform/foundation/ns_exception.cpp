#include "foundation/ns_exception.h"

#include <cstdio>
#include <cstring>

#include "corefoundation/cf_string.h"
#include "corefoundation/string_codec.h"
#include "foundation/string_format.h"
#include "objc/autorelease_pool.h"

VOQ_DEFINE_CLASS(NSException, NSObject, "name", "reason", "userInfo", "raise",
                 "initWithName:reason:userInfo:")

NSString* const NSGenericException = CFSTR("NSGenericException");
NSString* const NSRangeException = CFSTR("NSRangeException");
NSString* const NSInvalidArgumentException = CFSTR("NSInvalidArgumentException");
NSString* const NSInternalInconsistencyException = CFSTR("NSInternalInconsistencyException");
NSString* const NSMallocException = CFSTR("NSMallocException");
NSString* const NSCharacterConversionException = CFSTR("NSCharacterConversionException");

namespace {

[[maybe_unused]] const bool registerClassMethods = [] {
  NSException::classObject()->addNativeClassMethods(
      {"exceptionWithName:reason:userInfo:", "raise:format:"});
  return true;
}();

// The dictionary type is only declared here; bridged objects share the NSObject address.
NSObject* asObject(const void* p) { return static_cast<NSObject*>(const_cast<void*>(p)); }

}  // namespace

NSException::~NSException() {
  if (name_) name_->release();
  if (reason_) reason_->release();
  if (userInfo_) asObject(userInfo_)->release();
}

NSException* NSException::exceptionWithName_reason_userInfo(NSString* name, NSString* reason,
                                                            NSDictionary* userInfo) {
  NSException* e = alloc()->initWithName_reason_userInfo(name, reason, userInfo);
  e->autorelease();
  return e;
}

NSException* NSException::initWithName_reason_userInfo(NSString* name, NSString* reason,
                                                       NSDictionary* userInfo) {
  // Names and reasons are copied (mutable strings would otherwise change under us).
  if (name) name_ = static_cast<NSString*>(name->copy());
  if (reason) reason_ = static_cast<NSString*>(reason->copy());
  if (userInfo) {
    asObject(userInfo)->retain();
    userInfo_ = userInfo;
  }
  return this;
}

std::string NSException::descriptionText() const {
  if (reason_) return reason_->utf8();
  return name_ ? name_->utf8() : std::string();
}

void NSException::raise() {
  retain();
  raiseOwned(this);
}

void NSException::raiseOwned(NSException* exception) {
  objc::keepRaisedObject(exception);
  throw exception;
}

void NSException::raise_format(NSString* name, NSString* format, ...) {
  std::u16string reason;
  if (format) {
    va_list args;
    va_start(args, format);
    foundation::appendFormatted(reason, format->characters().data(), format->characters().size(),
                                args);
    va_end(args);
  }
  NSString* text = NSString::create(std::move(reason));
  NSException* e = alloc()->initWithName_reason_userInfo(name, text, nullptr);
  text->release();
  raiseOwned(e);
}

void NSException::raise_format(NSString* name, const char* format, ...) {
  std::u16string reason;
  if (format) {
    std::u16string fmt;
    cf::codec::appendUTF8Lenient(format, std::strlen(format), fmt);
    va_list args;
    va_start(args, format);
    foundation::appendFormatted(reason, fmt.data(), fmt.size(), args);
    va_end(args);
  }
  NSString* text = NSString::create(std::move(reason));
  NSException* e = alloc()->initWithName_reason_userInfo(name, text, nullptr);
  text->release();
  raiseOwned(e);
}

namespace objc {

void raiseUnrecognizedSelector(const char* receiverClass, SEL sel, bool classSide,
                               const void* receiver) {
  NSException::raise_format(NSInvalidArgumentException,
                            "%c[%s %s]: unrecognized selector sent to %s %p", classSide ? '+' : '-',
                            receiverClass ? receiverClass : "?", sel ? sel : "(null)",
                            classSide ? "class" : "instance", receiver);
}

}  // namespace objc
