#include "frame/companion.h"

#include "foundation/ns_exception.h"
#include "foundation/ns_value.h"
#include "objc/message.h"

namespace voq {

namespace {

// A tested class message: sent only when the class answers it.
template <class R, class... A>
R sendIfAnswered(Class cls, SEL selector, A... args) {
  if (!cls || !cls->respondsToSelector(selector)) return R();
  return objc::sendClass<R>(cls, selector, args...);
}

}  // namespace

CFMutableDictionaryRef CompanionInstancesDictionary() {
  return sendIfAnswered<CFMutableDictionaryRef>(NSException::classObject(),
                                                "GetInstancesDictionaryVOQ");
}

bool CompanionPrepareExceptions() {
  Class cls = NSException::classObject();
  if (!cls->respondsToSelector("PrepareNSExceptionVOQ")) return false;
  objc::sendClass<void>(cls, "PrepareNSExceptionVOQ");
  return true;
}

REALobject CompanionNewException(NSException* exception) {
  return sendIfAnswered<REALobject>(NSException::classObject(), "NewNSExceptionVOQ:", exception);
}

REALobject CompanionNewQTKitView(id view) {
  return sendIfAnswered<REALobject>(NSValue::classObject(), "NewQTKitNSViewVOQ:", view);
}

REALobject CompanionTimeObject(NSValue* value, SEL selector) {
  if (!value || !value->respondsToSelector(selector)) return nullptr;
  return objc::send<REALobject>(value, selector);
}

NSValue* CompanionTimeValue(SEL selector, REALobject timeObject) {
  return objc::sendClass<NSValue*>(NSValue::classObject(), selector, timeObject);
}

id CompanionWrapHostObject(REALobject object) {
  return objc::sendClass<id>(objc_getClass("VOQREALobjectWrapper"), "wrap:", object);
}

REALobject CompanionUnwrapHostObject(id wrapper) {
  return objc::send<REALobject>(wrapper, "unwrap");
}

}  // namespace voq
