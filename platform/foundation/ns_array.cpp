#include "foundation/ns_array.h"

#include "corefoundation/cf_string.h"
#include "foundation/collection_description.h"
#include "foundation/ns_exception.h"
#include "foundation/ns_string.h"

VOQ_DEFINE_CLASS(NSEnumerator, NSObject, "nextObject", "allObjects")

VOQ_DEFINE_CF_CLASS(NSArray, NSObject, cf::kArrayTypeID, "count", "objectAtIndex:", "firstObject",
                    "lastObject", "containsObject:", "indexOfObject:", "objectEnumerator",
                    "arrayByAddingObject:", "componentsJoinedByString:", "isEqualToArray:",
                    "mutableCopy", "copy", "initWithObjects:", "initWithArray:")

VOQ_DEFINE_CLASS(NSMutableArray, NSArray,
                 "addObject:", "insertObject:atIndex:", "removeObjectAtIndex:", "removeLastObject",
                 "removeObject:", "removeAllObjects",
                 "replaceObjectAtIndex:withObject:", "addObjectsFromArray:", "initWithCapacity:")

namespace {

[[maybe_unused]] const bool registerClassMethods = [] {
  NSArray::classObject()->addNativeClassMethods(
      {"array", "arrayWithObject:", "arrayWithObjects:", "arrayWithArray:"});
  NSMutableArray::classObject()->addNativeClassMethods({"arrayWithCapacity:"});
  return true;
}();

// Walks an array it holds a reference to.
class NSArrayEnumerator : public NSEnumerator {
  VOQ_DECLARE_CLASS(NSArrayEnumerator)
 public:
  NSArrayEnumerator* initWithArray(const NSArray* array) {
    array_ = static_cast<NSArray*>(const_cast<NSArray*>(array)->retain());
    return this;
  }
  id nextObject() override {
    if (!array_ || index_ >= array_->count()) return nullptr;
    return static_cast<id>(const_cast<void*>(array_->values()[index_++]));
  }

 protected:
  NSArrayEnumerator() = default;
  ~NSArrayEnumerator() override {
    if (array_) array_->release();
  }

 private:
  NSArray* array_ = nullptr;
  size_t index_ = 0;
};

VOQ_DEFINE_CLASS(NSArrayEnumerator, NSEnumerator)

[[noreturn]] void raiseBounds(const char* cls, const char* method, NSUInteger index, size_t count) {
  if (count == 0)
    NSException::raise_format(NSRangeException,
                              "*** -[%s %s]: index %lu beyond bounds for empty array", cls, method,
                              static_cast<unsigned long>(index));
  NSException::raise_format(NSRangeException, "*** -[%s %s]: index %lu beyond bounds [0 .. %lu]",
                            cls, method, static_cast<unsigned long>(index),
                            static_cast<unsigned long>(count - 1));
}

void requireObject(const char* method, id object) {
  if (!object)
    NSException::raise_format(NSInvalidArgumentException,
                              "*** -[NSMutableArray %s]: object cannot be nil", method);
}

template <class T>
T* autoreleased(T* object) {
  return static_cast<T*>(object->autorelease());
}

}  // namespace

// ---- NSEnumerator ----

NSEnumerator::~NSEnumerator() = default;

NSArray* NSEnumerator::allObjects() {
  NSMutableArray* all = NSMutableArray::array();
  while (id object = nextObject()) all->addObject(object);
  return all;
}

// ---- NSArray ----

NSArray::~NSArray() {
  for (const void* v : values_) releaseValue(v);
}

const void* NSArray::retained(const void* value) const {
  return callBacks_.retain ? callBacks_.retain(nullptr, value) : value;
}

void NSArray::releaseValue(const void* value) const {
  if (callBacks_.release) callBacks_.release(nullptr, value);
}

bool NSArray::valuesEqual(const void* a, const void* b) const {
  return a == b || (callBacks_.equal && callBacks_.equal(a, b));
}

void NSArray::append(const void* const* values, size_t count) {
  values_.reserve(values_.size() + count);
  for (size_t i = 0; i < count; ++i) values_.push_back(retained(values[i]));
}

NSArray* NSArray::create(const void* const* values, size_t count,
                         const CFArrayCallBacks* callBacks) {
  NSArray* a = objc::make<NSArray>(callBacks);
  a->append(values, count);
  return a;
}

NSArray* NSArray::array() { return autoreleased(alloc()->init()); }

NSArray* NSArray::arrayWithObject(id object) { return arrayWithObjects({object}); }

NSArray* NSArray::arrayWithObjects(std::initializer_list<id> objects) {
  return autoreleased(alloc()->initWithObjects(objects));
}

NSArray* NSArray::arrayWithArray(NSArray* other) {
  return autoreleased(alloc()->initWithArray(other));
}

NSArray* NSArray::init() { return this; }

NSArray* NSArray::initWithObjects(std::initializer_list<id> objects) {
  for (id o : objects) {
    if (!o) {
      release();
      NSException::raise_format(
          NSInvalidArgumentException,
          "*** -[NSArray initWithObjects:count:]: attempt to insert nil object");
    }
  }
  values_.reserve(objects.size());
  for (id o : objects) values_.push_back(retained(o));
  return this;
}

NSArray* NSArray::initWithArray(NSArray* other) {
  if (other) append(other->values_.data(), other->values_.size());
  return this;
}

id NSArray::objectAtIndex(NSUInteger index) const {
  if (index >= values_.size()) raiseBounds(className(), "objectAtIndex:", index, values_.size());
  return static_cast<id>(const_cast<void*>(values_[index]));
}

id NSArray::firstObject() const {
  return values_.empty() ? nullptr : static_cast<id>(const_cast<void*>(values_.front()));
}

id NSArray::lastObject() const {
  return values_.empty() ? nullptr : static_cast<id>(const_cast<void*>(values_.back()));
}

bool NSArray::containsObject(id object) const { return indexOfObject(object) != NSNotFound; }

NSUInteger NSArray::indexOfObject(id object) const {
  if (!object) return NSNotFound;
  for (size_t i = 0; i < values_.size(); ++i)
    if (valuesEqual(values_[i], object)) return i;
  return NSNotFound;
}

NSEnumerator* NSArray::objectEnumerator() const {
  return autoreleased(NSArrayEnumerator::alloc()->initWithArray(this));
}

NSArray* NSArray::arrayByAddingObject(id object) const {
  requireObject("arrayByAddingObject:", object);
  NSArray* a = objc::make<NSArray>(&callBacks_);
  a->append(values_.data(), values_.size());
  a->append(reinterpret_cast<const void* const*>(&object), 1);
  return autoreleased(a);
}

NSString* NSArray::componentsJoinedByString(NSString* separator) const {
  std::u16string out;
  for (size_t i = 0; i < values_.size(); ++i) {
    if (i && separator) out += separator->characters();
    id o = static_cast<id>(const_cast<void*>(values_[i]));
    if (o->isKindOfClass(NSString::classObject())) {
      out += static_cast<NSString*>(o)->characters();
    } else {
      out += o->description()->characters();
    }
  }
  return autoreleased(NSString::create(std::move(out)));
}

bool NSArray::isEqualToArray(NSArray* other) const {
  if (!other) return false;
  if (other == this) return true;
  if (other->values_.size() != values_.size()) return false;
  for (size_t i = 0; i < values_.size(); ++i)
    if (!valuesEqual(values_[i], other->values_[i])) return false;
  return true;
}

NSMutableArray* NSArray::mutableCopy() const {
  NSMutableArray* m = NSMutableArray::create(&callBacks_);
  m->append(values_.data(), values_.size());
  return m;
}

bool NSArray::isEqual(const NSObject* other) const {
  if (other == this) return true;
  if (!other || !other->isKindOfClass(NSArray::classObject())) return false;
  return isEqualToArray(static_cast<NSArray*>(const_cast<NSObject*>(other)));
}

std::string NSArray::descriptionText() const {
  std::string out = "(";
  for (size_t i = 0; i < values_.size(); ++i) {
    out += i ? ",\n    " : "\n    ";
    out += foundation::describeValue(values_[i], callBacks_.copyDescription);
  }
  out += "\n)";
  return out;
}

// ---- NSMutableArray ----

NSMutableArray::~NSMutableArray() = default;

NSMutableArray* NSMutableArray::create(const CFArrayCallBacks* callBacks) {
  return objc::make<NSMutableArray>(callBacks);
}

NSMutableArray* NSMutableArray::array() { return autoreleased(alloc()->init()); }

NSMutableArray* NSMutableArray::arrayWithCapacity(NSUInteger capacity) {
  return autoreleased(alloc()->initWithCapacity(capacity));
}

NSMutableArray* NSMutableArray::arrayWithObjects(std::initializer_list<id> objects) {
  return autoreleased(static_cast<NSMutableArray*>(alloc()->initWithObjects(objects)));
}

NSMutableArray* NSMutableArray::arrayWithArray(NSArray* other) {
  return autoreleased(static_cast<NSMutableArray*>(alloc()->initWithArray(other)));
}

NSMutableArray* NSMutableArray::init() { return this; }

NSMutableArray* NSMutableArray::initWithCapacity(NSUInteger capacity) {
  values_.reserve(capacity < (1u << 16) ? capacity : (1u << 16));
  return this;
}

void NSMutableArray::insertValue(size_t index, const void* value) {
  values_.insert(values_.begin() + std::ptrdiff_t(index), retained(value));
}

void NSMutableArray::setValue(size_t index, const void* value) {
  const void* old = values_[index];
  values_[index] = retained(value);
  releaseValue(old);
}

void NSMutableArray::removeValue(size_t index) {
  const void* old = values_[index];
  values_.erase(values_.begin() + std::ptrdiff_t(index));
  releaseValue(old);
}

void NSMutableArray::removeAll() {
  std::vector<const void*> old;
  old.swap(values_);
  for (const void* v : old) releaseValue(v);
}

void NSMutableArray::addObject(id object) {
  requireObject("addObject:", object);
  insertValue(values_.size(), object);
}

void NSMutableArray::insertObject_atIndex(id object, NSUInteger index) {
  requireObject("insertObject:atIndex:", object);
  if (index > values_.size())
    raiseBounds("NSMutableArray", "insertObject:atIndex:", index, values_.size());
  insertValue(index, object);
}

void NSMutableArray::removeObjectAtIndex(NSUInteger index) {
  if (index >= values_.size())
    raiseBounds("NSMutableArray", "removeObjectAtIndex:", index, values_.size());
  removeValue(index);
}

void NSMutableArray::removeLastObject() {
  if (values_.empty()) raiseBounds("NSMutableArray", "removeLastObject", 0, 0);
  removeValue(values_.size() - 1);
}

void NSMutableArray::removeObject(id object) {
  if (!object) return;
  std::vector<const void*> removed;
  std::vector<const void*> kept;
  for (const void* v : values_) (valuesEqual(v, object) ? removed : kept).push_back(v);
  values_.swap(kept);
  for (const void* v : removed) releaseValue(v);
}

void NSMutableArray::removeAllObjects() { removeAll(); }

void NSMutableArray::replaceObjectAtIndex_withObject(NSUInteger index, id object) {
  requireObject("replaceObjectAtIndex:withObject:", object);
  if (index >= values_.size())
    raiseBounds("NSMutableArray", "replaceObjectAtIndex:withObject:", index, values_.size());
  setValue(index, object);
}

void NSMutableArray::addObjectsFromArray(NSArray* other) {
  if (!other) return;
  std::vector<const void*> copy = other->values();  // other may be this array
  append(copy.data(), copy.size());
}

id NSMutableArray::copy() { return NSArray::create(values_.data(), values_.size(), &callBacks_); }
