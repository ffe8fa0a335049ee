#include "frame/companion.h"

#include "foundation/ns_exception.h"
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

}  // namespace voq
