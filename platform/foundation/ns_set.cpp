#include "foundation/ns_set.h"

#include "foundation/ns_array.h"
#include "foundation/ns_exception.h"
#include "foundation/ns_string.h"

VOQ_DEFINE_CLASS(NSSet, NSObject, "count", "allObjects", "anyObject",
                 "containsObject:", "member:", "objectEnumerator", "isEqualToSet:", "copy",
                 "initWithObjects:", "initWithArray:")

VOQ_DEFINE_CLASS(NSMutableSet, NSSet,
                 "addObject:", "addObjectsFromArray:", "removeObject:", "removeAllObjects",
                 "initWithCapacity:")

namespace {

[[maybe_unused]] const bool registerClassMethods = [] {
  NSSet::classObject()->addNativeClassMethods(
      {"set", "setWithObject:", "setWithObjects:", "setWithArray:"});
  NSMutableSet::classObject()->addNativeClassMethods({"setWithCapacity:"});
  return true;
}();

template <class T>
T* autoreleased(T* object) {
  return static_cast<T*>(object->autorelease());
}

void requireObject(const char* cls, const char* method, id object) {
  if (!object)
    NSException::raise_format(NSInvalidArgumentException, "*** -[%s %s]: object cannot be nil", cls,
                              method);
}

}  // namespace

// ---- NSSet ----

NSSet::~NSSet() {
  for (id object : objects_) object->release();
}

size_t NSSet::find(const NSObject* object) const {
  const NSUInteger hash = object->hash();
  for (size_t i = 0; i < objects_.size(); ++i) {
    if (objects_[i] == object || (objects_[i]->hash() == hash && objects_[i]->isEqual(object)))
      return i;
  }
  return objects_.size();
}

bool NSSet::insert(id object) {
  if (find(object) != objects_.size()) return false;
  objects_.push_back(object->retain());
  return true;
}

NSSet* NSSet::set() { return autoreleased(alloc()->init()); }

NSSet* NSSet::setWithObject(id object) { return setWithObjects({object}); }

NSSet* NSSet::setWithObjects(std::initializer_list<id> objects) {
  return autoreleased(alloc()->initWithObjects(objects));
}

NSSet* NSSet::setWithArray(NSArray* array) { return autoreleased(alloc()->initWithArray(array)); }

NSSet* NSSet::init() { return this; }

NSSet* NSSet::initWithObjects(std::initializer_list<id> objects) {
  for (id object : objects) {
    if (!object) {
      release();
      NSException::raise_format(
          NSInvalidArgumentException,
          "*** -[NSSet initWithObjects:count:]: attempt to insert nil object");
    }
  }
  for (id object : objects) insert(object);
  return this;
}

NSSet* NSSet::initWithArray(NSArray* array) {
  if (array)
    for (id object : *array) insert(object);
  return this;
}

NSArray* NSSet::allObjects() const {
  NSMutableArray* all = NSMutableArray::arrayWithCapacity(objects_.size());
  for (id object : objects_) all->addObject(object);
  return all;
}

id NSSet::anyObject() const { return objects_.empty() ? nullptr : objects_.front(); }

bool NSSet::containsObject(id object) const { return member(object) != nullptr; }

id NSSet::member(id object) const {
  if (!object) return nullptr;
  size_t i = find(object);
  return i == objects_.size() ? nullptr : objects_[i];
}

NSEnumerator* NSSet::objectEnumerator() const { return allObjects()->objectEnumerator(); }

bool NSSet::isEqualToSet(NSSet* other) const {
  if (!other) return false;
  if (other == this) return true;
  if (other->count() != count()) return false;
  for (id object : objects_)
    if (!other->containsObject(object)) return false;
  return true;
}

bool NSSet::isEqual(const NSObject* other) const {
  if (!other || !other->isKindOfClass(NSSet::classObject())) return false;
  return isEqualToSet(static_cast<NSSet*>(const_cast<NSObject*>(other)));
}

std::string NSSet::descriptionText() const {
  NSArray* list = NSArray::create(reinterpret_cast<const void* const*>(objects_.data()),
                                  objects_.size(), &kCFTypeArrayCallBacks);
  // The array's "(\n    a\n)" as "{(\n    a\n)}".
  std::string text = "{" + list->descriptionText() + "}";
  list->release();
  return text;
}

// ---- NSMutableSet ----

NSMutableSet::~NSMutableSet() = default;

NSMutableSet* NSMutableSet::set() { return autoreleased(alloc()->init()); }

NSMutableSet* NSMutableSet::setWithCapacity(NSUInteger capacity) {
  return autoreleased(alloc()->initWithCapacity(capacity));
}

NSMutableSet* NSMutableSet::init() { return this; }

NSMutableSet* NSMutableSet::initWithCapacity(NSUInteger capacity) {
  objects_.reserve(capacity);
  return this;
}

void NSMutableSet::addObject(id object) {
  requireObject("NSMutableSet", "addObject:", object);
  insert(object);
}

void NSMutableSet::addObjectsFromArray(NSArray* array) {
  if (array)
    for (id object : *array) insert(object);
}

void NSMutableSet::removeObject(id object) {
  if (!object) return;
  size_t i = find(object);
  if (i == objects_.size()) return;
  id removed = objects_[i];
  objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(i));
  removed->release();
}

void NSMutableSet::removeAllObjects() {
  std::vector<id> removed = std::move(objects_);
  objects_.clear();
  for (id object : removed) object->release();
}

id NSMutableSet::copy() {
  NSSet* copied = NSSet::alloc()->init();
  for (id object : objects_) copied->insert(object);
  return copied;
}
