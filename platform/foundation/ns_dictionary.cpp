#include "foundation/ns_dictionary.h"

#include <algorithm>
#include <functional>

#include "corefoundation/cf_string.h"
#include "foundation/collection_description.h"
#include "foundation/ns_exception.h"
#include "foundation/ns_string.h"

VOQ_DEFINE_CF_CLASS(NSDictionary, NSObject, cf::kDictionaryTypeID, "count",
                    "objectForKey:", "allKeys", "allValues", "allKeysForObject:", "keyEnumerator",
                    "objectEnumerator", "isEqualToDictionary:", "mutableCopy", "copy",
                    "initWithObjects:forKeys:", "initWithDictionary:")

VOQ_DEFINE_CLASS(NSMutableDictionary, NSDictionary,
                 "setObject:forKey:", "removeObjectForKey:", "removeAllObjects",
                 "addEntriesFromDictionary:", "initWithCapacity:")

namespace {

[[maybe_unused]] const bool registerClassMethods = [] {
  NSDictionary::classObject()->addNativeClassMethods(
      {"dictionary", "dictionaryWithObject:forKey:", "dictionaryWithObjects:forKeys:",
       "dictionaryWithDictionary:"});
  NSMutableDictionary::classObject()->addNativeClassMethods({"dictionaryWithCapacity:"});
  return true;
}();

template <class T>
T* autoreleased(T* object) {
  return static_cast<T*>(object->autorelease());
}

id asObject(const void* p) { return static_cast<id>(const_cast<void*>(p)); }

// An array that treats values as the dictionary treats its keys (or its values).
CFArrayCallBacks arrayCallBacks(CFDictionaryRetainCallBack retain,
                                CFDictionaryReleaseCallBack release,
                                CFDictionaryCopyDescriptionCallBack describe,
                                CFDictionaryEqualCallBack equal) {
  return CFArrayCallBacks{0, retain, release, describe, equal};
}

}  // namespace

// ---- NSDictionary ----

size_t NSDictionary::KeyHash::operator()(const void* key) const {
  return hash ? size_t(hash(key)) : std::hash<const void*>()(key);
}

NSDictionary::NSDictionary(const CFDictionaryKeyCallBacks* keyCallBacks,
                           const CFDictionaryValueCallBacks* valueCallBacks)
    : keyCallBacks_(keyCallBacks ? *keyCallBacks : CFDictionaryKeyCallBacks{}),
      valueCallBacks_(valueCallBacks ? *valueCallBacks : CFDictionaryValueCallBacks{}),
      map_(0, KeyHash{keyCallBacks_.hash}, KeyEqual{keyCallBacks_.equal}) {}

NSDictionary::~NSDictionary() { removeAll(); }

void NSDictionary::put(const void* key, const void* value) {
  const void* newValue = valueCallBacks_.retain ? valueCallBacks_.retain(nullptr, value) : value;
  auto it = map_.find(key);
  if (it != map_.end()) {
    const void* old = it->second;
    it->second = newValue;
    if (valueCallBacks_.release) valueCallBacks_.release(nullptr, old);
    return;
  }
  const void* newKey = keyCallBacks_.retain ? keyCallBacks_.retain(nullptr, key) : key;
  try {
    map_.emplace(newKey, newValue);
  } catch (...) {
    if (keyCallBacks_.release) keyCallBacks_.release(nullptr, newKey);
    if (valueCallBacks_.release) valueCallBacks_.release(nullptr, newValue);
    throw;
  }
}

void NSDictionary::remove(const void* key) {
  auto it = map_.find(key);
  if (it == map_.end()) return;
  auto [oldKey, oldValue] = *it;
  map_.erase(it);
  // Released after the entry is gone: a release may run code that looks at us.
  if (keyCallBacks_.release) keyCallBacks_.release(nullptr, oldKey);
  if (valueCallBacks_.release) valueCallBacks_.release(nullptr, oldValue);
}

void NSDictionary::removeAll() {
  Map old(0, KeyHash{keyCallBacks_.hash}, KeyEqual{keyCallBacks_.equal});
  old.swap(map_);
  for (auto& [k, v] : old) {
    if (keyCallBacks_.release) keyCallBacks_.release(nullptr, k);
    if (valueCallBacks_.release) valueCallBacks_.release(nullptr, v);
  }
}

bool NSDictionary::valuesEqual(const void* a, const void* b) const {
  return a == b || (valueCallBacks_.equal && valueCallBacks_.equal(a, b));
}

bool NSDictionary::lookup(const void* key, const void** value) const {
  auto it = map_.find(key);
  if (it == map_.end()) return false;
  if (value) *value = it->second;
  return true;
}

std::vector<std::pair<const void*, const void*>> NSDictionary::entries() const {
  return {map_.begin(), map_.end()};
}

NSDictionary* NSDictionary::create(const void* const* keys, const void* const* values, size_t count,
                                   const CFDictionaryKeyCallBacks* keyCallBacks,
                                   const CFDictionaryValueCallBacks* valueCallBacks) {
  NSDictionary* d = objc::make<NSDictionary>(keyCallBacks, valueCallBacks);
  d->map_.reserve(count);
  for (size_t i = 0; i < count; ++i) d->put(keys[i], values[i]);
  return d;
}

NSDictionary* NSDictionary::dictionary() { return autoreleased(alloc()->init()); }

NSDictionary* NSDictionary::dictionaryWithObject_forKey(id object, id key) {
  if (!object || !key)
    NSException::raise_format(NSInvalidArgumentException,
                              "*** +[NSDictionary dictionaryWithObject:forKey:]: attempt to insert "
                              "nil %s",
                              object ? "key" : "object");
  return dictionaryWithObjects_forKeys(NSArray::arrayWithObject(object),
                                       NSArray::arrayWithObject(key));
}

NSDictionary* NSDictionary::dictionaryWithObjects_forKeys(NSArray* objects, NSArray* keys) {
  return autoreleased(alloc()->initWithObjects_forKeys(objects, keys));
}

NSDictionary* NSDictionary::dictionaryWithDictionary(NSDictionary* other) {
  return autoreleased(alloc()->initWithDictionary(other));
}

NSDictionary* NSDictionary::init() { return this; }

NSDictionary* NSDictionary::initWithObjects_forKeys(NSArray* objects, NSArray* keys) {
  size_t n = objects ? objects->count() : 0;
  size_t k = keys ? keys->count() : 0;
  if (n != k) {
    release();
    NSException::raise_format(NSInvalidArgumentException,
                              "*** -[NSDictionary initWithObjects:forKeys:]: count of objects "
                              "(%zu) differs from count of keys (%zu)",
                              n, k);
  }
  map_.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    id key = keys->objectAtIndex(i);
    id copied = key->copy();  // keys are copied, as Cocoa does
    put(copied, objects->objectAtIndex(i));
    copied->release();
  }
  return this;
}

NSDictionary* NSDictionary::initWithDictionary(NSDictionary* other) {
  if (!other) return this;
  for (auto& [k, v] : other->entries()) put(k, v);
  return this;
}

id NSDictionary::objectForKey(id key) const {
  const void* value = nullptr;
  return key && lookup(key, &value) ? asObject(value) : nullptr;
}

NSArray* NSDictionary::allKeys() const {
  std::vector<const void*> keys;
  keys.reserve(map_.size());
  for (auto& [k, v] : map_) keys.push_back(k);
  CFArrayCallBacks cb = arrayCallBacks(keyCallBacks_.retain, keyCallBacks_.release,
                                       keyCallBacks_.copyDescription, keyCallBacks_.equal);
  return autoreleased(NSArray::create(keys.data(), keys.size(), &cb));
}

NSArray* NSDictionary::allValues() const {
  std::vector<const void*> values;
  values.reserve(map_.size());
  for (auto& [k, v] : map_) values.push_back(v);
  CFArrayCallBacks cb = arrayCallBacks(valueCallBacks_.retain, valueCallBacks_.release,
                                       valueCallBacks_.copyDescription, valueCallBacks_.equal);
  return autoreleased(NSArray::create(values.data(), values.size(), &cb));
}

NSArray* NSDictionary::allKeysForObject(id object) const {
  std::vector<const void*> keys;
  for (auto& [k, v] : map_)
    if (object && valuesEqual(v, object)) keys.push_back(k);
  CFArrayCallBacks cb = arrayCallBacks(keyCallBacks_.retain, keyCallBacks_.release,
                                       keyCallBacks_.copyDescription, keyCallBacks_.equal);
  return autoreleased(NSArray::create(keys.data(), keys.size(), &cb));
}

NSEnumerator* NSDictionary::keyEnumerator() const { return allKeys()->objectEnumerator(); }

NSEnumerator* NSDictionary::objectEnumerator() const { return allValues()->objectEnumerator(); }

bool NSDictionary::isEqualToDictionary(NSDictionary* other) const {
  if (!other) return false;
  if (other == this) return true;
  if (other->map_.size() != map_.size()) return false;
  for (auto& [k, v] : map_) {
    const void* theirs = nullptr;
    if (!other->lookup(k, &theirs) || !valuesEqual(v, theirs)) return false;
  }
  return true;
}

NSMutableDictionary* NSDictionary::mutableCopy() const {
  NSMutableDictionary* m = NSMutableDictionary::create(&keyCallBacks_, &valueCallBacks_);
  for (auto& [k, v] : map_) m->setValue(k, v);
  return m;
}

bool NSDictionary::isEqual(const NSObject* other) const {
  if (other == this) return true;
  if (!other || !other->isKindOfClass(NSDictionary::classObject())) return false;
  return isEqualToDictionary(static_cast<NSDictionary*>(const_cast<NSObject*>(other)));
}

std::string NSDictionary::descriptionText() const {
  std::vector<std::pair<std::string, std::string>> lines;
  lines.reserve(map_.size());
  for (auto& [k, v] : map_)
    lines.emplace_back(foundation::describeValue(k, keyCallBacks_.copyDescription),
                       foundation::describeValue(v, valueCallBacks_.copyDescription));
  std::sort(lines.begin(), lines.end());  // a stable text, whatever the hash order
  std::string out = "{\n";
  for (auto& [k, v] : lines) out += "    " + k + " = " + v + ";\n";
  out += "}";
  return out;
}

// ---- NSMutableDictionary ----

NSMutableDictionary::~NSMutableDictionary() = default;

NSMutableDictionary* NSMutableDictionary::create(const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks) {
  return objc::make<NSMutableDictionary>(keyCallBacks, valueCallBacks);
}

NSMutableDictionary* NSMutableDictionary::dictionary() { return autoreleased(alloc()->init()); }

NSMutableDictionary* NSMutableDictionary::dictionaryWithCapacity(NSUInteger capacity) {
  return autoreleased(alloc()->initWithCapacity(capacity));
}

NSMutableDictionary* NSMutableDictionary::dictionaryWithDictionary(NSDictionary* other) {
  return autoreleased(static_cast<NSMutableDictionary*>(alloc()->initWithDictionary(other)));
}

NSMutableDictionary* NSMutableDictionary::init() { return this; }

NSMutableDictionary* NSMutableDictionary::initWithCapacity(NSUInteger capacity) {
  map_.reserve(capacity < (1u << 16) ? capacity : (1u << 16));
  return this;
}

void NSMutableDictionary::setObject_forKey(id object, id key) {
  if (!object)
    NSException::raise_format(NSInvalidArgumentException,
                              "*** -[NSMutableDictionary setObject:forKey:]: object cannot be nil "
                              "(key: %@)",
                              key);
  if (!key)
    NSException::raise_format(NSInvalidArgumentException,
                              "*** -[NSMutableDictionary setObject:forKey:]: key cannot be nil");
  if (!keyCallBacks_.retain) {  // raw keys: stored as they are
    put(key, object);
    return;
  }
  id copied = key->copy();
  put(copied, object);
  copied->release();
}

void NSMutableDictionary::removeObjectForKey(id key) {
  if (!key)
    NSException::raise_format(NSInvalidArgumentException,
                              "*** -[NSMutableDictionary removeObjectForKey:]: key cannot be nil");
  remove(key);
}

void NSMutableDictionary::removeAllObjects() { removeAll(); }

void NSMutableDictionary::addEntriesFromDictionary(NSDictionary* other) {
  if (!other || other == this) return;
  for (auto& [k, v] : other->entries()) put(k, v);
}

id NSMutableDictionary::copy() {
  std::vector<const void*> keys, values;
  keys.reserve(map_.size());
  values.reserve(map_.size());
  for (auto& [k, v] : map_) {
    keys.push_back(k);
    values.push_back(v);
  }
  return NSDictionary::create(keys.data(), values.data(), keys.size(), &keyCallBacks_,
                              &valueCallBacks_);
}
