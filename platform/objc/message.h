// Dynamic message sends for methods added at run time (categories, the companion's
// class messages). The sender names the signature, as callers of objc_msgSend do.
// A message to nil does nothing and yields the zero value; a selector nobody answers
// raises NSInvalidArgumentException.
#pragma once

#include "objc/object.h"

namespace objc {

template <class R = id, class... A>
R send(NSObject* receiver, SEL sel, A... args) {
  if (!receiver) return R();
  IMP imp = receiver->class_()->methodImplementation(sel);
  if (!imp) raiseUnrecognizedSelector(receiver->className(), sel, false, receiver);
  return reinterpret_cast<R (*)(id, SEL, A...)>(imp)(receiver, sel, args...);
}

template <class R = id, class... A>
R sendClass(Class cls, SEL sel, A... args) {
  if (!cls) return R();
  IMP imp = cls->classMethodImplementation(sel);
  if (!imp) raiseUnrecognizedSelector(cls->name.c_str(), sel, true, cls);
  return reinterpret_cast<R (*)(Class, SEL, A...)>(imp)(cls, sel, args...);
}

}  // namespace objc
