// The companion's messages about values: views, time values and host-object wrappers.
#include "foundation/ns_value.h"
#include "frame/companion.h"
#include "objc/message.h"

namespace voq {

REALobject CompanionNewQTKitView(id view) {
  Class cls = NSValue::classObject();
  if (!cls->respondsToSelector("NewQTKitNSViewVOQ:")) return nullptr;
  return objc::sendClass<REALobject>(cls, "NewQTKitNSViewVOQ:", view);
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
