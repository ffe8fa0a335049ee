#include "plugin/bridge/test_uuid.h"

#include "objc/class.h"
#include "objc/object.h"

CFTypeID CFUUIDGetTypeID() {
  static const CFTypeID type = [] {
    CFTypeID made = cf::newTypeID();
    cf::registerType(objc::registerClass("VOQTestUUID", NSObject::classObject()), made);
    return made;
  }();
  return type;
}

namespace voqtest {

id NewTestUUID() {
  CFUUIDGetTypeID();
  return objc::makeWithClass<NSObject>(objc_getClass("VOQTestUUID"));
}

}  // namespace voqtest
