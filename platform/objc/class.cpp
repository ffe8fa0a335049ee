#include "objc/class.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace objc {
namespace {

struct Registry {
  std::mutex lock;
  std::map<std::string, std::unique_ptr<ClassObject>, std::less<>> classes;
  std::vector<Class> order;
};

Registry& registry() {
  static Registry* r = new Registry;  // never destroyed: classes outlive static teardown
  return *r;
}

}  // namespace

ClassObject::ClassObject(std::string n, ClassObject* super)
    : name(std::move(n)), superclass(super) {}

bool ClassObject::isSubclassOf(const ClassObject* other) const {
  for (const ClassObject* c = this; c; c = c->superclass)
    if (c == other) return true;
  return false;
}

void ClassObject::addMethod(SEL sel, IMP imp) {
  std::unique_lock guard(lock_);
  instanceMethods_[sel] = imp;
}

void ClassObject::addClassMethod(SEL sel, IMP imp) {
  std::unique_lock guard(lock_);
  classMethods_[sel] = imp;
}

void ClassObject::addNativeMethods(std::initializer_list<const char*> selectors) {
  std::unique_lock guard(lock_);
  for (const char* s : selectors) instanceMethods_.try_emplace(s, nullptr);
}

void ClassObject::addNativeClassMethods(std::initializer_list<const char*> selectors) {
  std::unique_lock guard(lock_);
  for (const char* s : selectors) classMethods_.try_emplace(s, nullptr);
}

bool ClassObject::findIn(bool classSide, SEL sel, IMP* found) const {
  if (!sel) return false;
  for (const ClassObject* c = this; c; c = c->superclass) {
    std::shared_lock guard(c->lock_);
    const auto& table = classSide ? c->classMethods_ : c->instanceMethods_;
    auto it = table.find(std::string_view(sel));
    if (it != table.end()) {
      *found = it->second;
      return true;
    }
  }
  return false;
}

bool ClassObject::instancesRespondToSelector(SEL sel) const {
  IMP imp;
  return findIn(false, sel, &imp);
}

bool ClassObject::respondsToSelector(SEL sel) const {
  IMP imp;
  // A class answers its own class methods and, like every class object, NSObject's
  // instance methods; the latter matter little here, so only class methods count.
  return findIn(true, sel, &imp);
}

IMP ClassObject::methodImplementation(SEL sel) const {
  IMP imp = nullptr;
  return findIn(false, sel, &imp) ? imp : nullptr;
}

IMP ClassObject::classMethodImplementation(SEL sel) const {
  IMP imp = nullptr;
  return findIn(true, sel, &imp) ? imp : nullptr;
}

Class registerClass(const char* name, Class superclass) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  auto it = r.classes.find(std::string_view(name));
  if (it != r.classes.end()) {
    if (it->second->superclass != superclass)
      throw std::logic_error(std::string("class registered twice with different superclass: ") +
                             name);
    return it->second.get();
  }
  auto cls = std::make_unique<ClassObject>(name, superclass);
  Class result = cls.get();
  r.classes.emplace(name, std::move(cls));
  r.order.push_back(result);
  return result;
}

void registerClassNames(std::initializer_list<Class>, const ClassName* begin,
                        const ClassName* end) {
  for (const ClassName* entry = begin; entry != end; ++entry) {
    Class superclass = objc_getClass(entry->superclass);
    if (!superclass)
      throw std::logic_error(std::string("superclass ") + entry->superclass + " of " + entry->name +
                             " is not registered");
    registerClass(entry->name, superclass);
  }
}

std::vector<Class> allClasses() {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  return r.order;
}

long liveInstances(Class cls, bool includeSubclasses) {
  if (!cls) return 0;
  if (!includeSubclasses) return cls->liveInstances.load();
  long n = 0;
  for (Class c : allClasses())
    if (c->isSubclassOf(cls)) n += c->liveInstances.load();
  return n;
}

long liveInstances(const char* className, bool includeSubclasses) {
  return liveInstances(objc_getClass(className), includeSubclasses);
}

long totalLiveObjects() {
  long n = 0;
  for (Class c : allClasses()) n += c->liveInstances.load();
  return n;
}

std::string liveObjectReport() {
  std::string out;
  for (Class c : allClasses()) {
    long n = c->liveInstances.load();
    if (n == 0) continue;
    if (!out.empty()) out += ", ";
    out += c->name + ": " + std::to_string(n);
  }
  return out.empty() ? "none" : out;
}

}  // namespace objc

Class objc_getClass(const char* name) {
  if (!name) return nullptr;
  objc::Registry& r = objc::registry();
  std::lock_guard guard(r.lock);
  auto it = r.classes.find(std::string_view(name));
  return it == r.classes.end() ? nullptr : it->second.get();
}

const char* class_getName(Class cls) { return cls ? cls->name.c_str() : "nil"; }

Class class_getSuperclass(Class cls) { return cls ? cls->superclass : nullptr; }

bool class_addMethod(Class cls, SEL sel, IMP imp, const char*) {
  if (!cls || !sel || !imp) return false;
  cls->addMethod(sel, imp);
  return true;
}

bool class_addClassMethod(Class cls, SEL sel, IMP imp, const char*) {
  if (!cls || !sel || !imp) return false;
  cls->addClassMethod(sel, imp);
  return true;
}

bool class_respondsToSelector(Class cls, SEL sel) {
  return cls && cls->instancesRespondToSelector(sel);
}
