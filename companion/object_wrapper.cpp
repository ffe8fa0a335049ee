// VOQREALobjectWrapper: a Foundation object that carries a host object, so that host
// objects nothing else can stand for travel through Foundation collections (a
// dictionary value, an array element) and come back as themselves. The wrapper holds
// one host reference, given back when it goes; two wrappers of the same host object
// are equal.
#include "companion_classes.h"
#include "host_calls.h"
#include "objc/class.h"
#include "objc/object.h"

namespace companion {

class VOQREALobjectWrapper : public NSObject {
  VOQ_DECLARE_CLASS(VOQREALobjectWrapper)
 public:
  VOQREALobjectWrapper* initWithHostObject(RBObject object) {
    lockObject(object);
    object_ = object;
    return this;
  }
  RBObject hostObject() const { return object_; }

  bool isEqual(const NSObject* other) const override {
    return other && other->isKindOfClass(classObject()) &&
           static_cast<const VOQREALobjectWrapper*>(other)->object_ == object_;
  }
  NSUInteger hash() const override { return reinterpret_cast<NSUInteger>(object_); }

 protected:
  VOQREALobjectWrapper() = default;
  ~VOQREALobjectWrapper() override {
    if (object_) unlockObject(object_);
  }

 private:
  RBObject object_ = nullptr;
};

// The class exists from the moment the companion is loaded.
VOQ_DEFINE_CLASS(VOQREALobjectWrapper, NSObject)

namespace {

// "wrap:": an autoreleased wrapper of the host object; nil for nil.
id wrap(Class, SEL, RBObject object) {
  if (!object) return nullptr;
  return VOQREALobjectWrapper::alloc()->initWithHostObject(object)->autorelease();
}

// "unwrap": the host object, with one more reference for the caller.
RBObject unwrap(VOQREALobjectWrapper* self, SEL) {
  RBObject object = self ? self->hostObject() : nullptr;
  if (object) lockObject(object);
  return object;
}

}  // namespace

void AddObjectWrapperMessages() {
  Class cls = VOQREALobjectWrapper::classObject();
  class_addClassMethod(cls, "wrap:", reinterpret_cast<IMP>(&wrap), "@@:^v");
  class_addMethod(cls, "unwrap", reinterpret_cast<IMP>(&unwrap), "^v@:");
}

}  // namespace companion
