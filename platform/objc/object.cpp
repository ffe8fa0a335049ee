#include "objc/object.h"

#include <cstdio>

Class NSObject::classObject() {
  static Class cls = [] {
    Class c = objc::registerClass("NSObject", nullptr);
    c->addNativeMethods({"retain", "release", "autorelease", "retainCount", "class", "superclass",
                         "isKindOfClass:", "isMemberOfClass:", "respondsToSelector:", "description",
                         "isEqual:", "hash", "init"});
    c->addNativeClassMethods(
        {"alloc", "new", "class", "respondsToSelector:", "instancesRespondToSelector:"});
    return c;
  }();
  return cls;
}
[[maybe_unused]] static const Class voqClassAtLoad_NSObject = NSObject::classObject();

NSObject::~NSObject() = default;

void NSObject::attachClass(Class cls) {
  isa_ = cls;
  cls->liveInstances.fetch_add(1, std::memory_order_relaxed);
  cls->allocations.fetch_add(1, std::memory_order_relaxed);
}

id NSObject::retain() {
  if (!immortal_) retainCount_.fetch_add(1, std::memory_order_relaxed);
  return this;
}

void NSObject::release() {
  if (immortal_) return;
  if (retainCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    isa_->liveInstances.fetch_sub(1, std::memory_order_relaxed);
    delete this;
  }
}

NSUInteger NSObject::retainCount() const {
  return immortal_ ? static_cast<NSUInteger>(UINTPTR_MAX) : retainCount_.load();
}

std::string NSObject::descriptionText() const {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, ": %p>", static_cast<const void*>(this));
  return std::string("<") + className() + buffer;
}

const char* object_getClassName(const NSObject* object) {
  return object ? object->className() : "nil";
}

Class object_getClass(const NSObject* object) { return object ? object->class_() : nullptr; }

namespace objc {

void makeImmortal(id object) {
  if (!object || object->immortal_) return;
  object->immortal_ = true;
  object->isa_->liveInstances.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace objc
