// NSDictionary and NSMutableDictionary: unordered maps from keys to objects. The same
// objects are CFDictionaryRef and CFMutableDictionaryRef (corefoundation/cf_dictionary.h),
// which may hold raw pointers when made with null callbacks. The NS methods expect
// objects: setObject_forKey copies the key and retains the object.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "corefoundation/cf_dictionary.h"
#include "foundation/ns_array.h"
#include "foundation/ns_enumerator.h"
#include "objc/object.h"

class VOQ_EXPORT NSDictionary : public NSObject {
  VOQ_DECLARE_CLASS(NSDictionary)
 public:
  static NSDictionary* dictionary();
  static NSDictionary* dictionaryWithObject_forKey(id object, id key);
  // NSInvalidArgumentException when the counts differ or an entry is nil.
  static NSDictionary* dictionaryWithObjects_forKeys(NSArray* objects, NSArray* keys);
  static NSDictionary* dictionaryWithDictionary(NSDictionary* other);

  NSDictionary* init();
  NSDictionary* initWithObjects_forKeys(NSArray* objects, NSArray* keys);
  NSDictionary* initWithDictionary(NSDictionary* other);

  NSUInteger count() const { return map_.size(); }
  id objectForKey(id key) const;  // nil when absent
  NSArray* allKeys() const;
  NSArray* allValues() const;
  NSArray* allKeysForObject(id object) const;
  NSEnumerator* keyEnumerator() const;
  NSEnumerator* objectEnumerator() const;
  bool isEqualToDictionary(NSDictionary* other) const;

  NSMutableDictionary* mutableCopy() const;
  id copy() override { return retain(); }
  bool isEqual(const NSObject* other) const override;
  NSUInteger hash() const override { return map_.size(); }
  std::string descriptionText() const override;

  // For the Core Foundation functions: raw keys and values under the callbacks.
  bool lookup(const void* key, const void** value) const;
  std::vector<std::pair<const void*, const void*>> entries() const;
  const CFDictionaryKeyCallBacks& keyCallBacks() const { return keyCallBacks_; }
  const CFDictionaryValueCallBacks& valueCallBacks() const { return valueCallBacks_; }
  // A new dictionary (caller releases); null callbacks mean raw pointers.
  static NSDictionary* create(const void* const* keys, const void* const* values, size_t count,
                              const CFDictionaryKeyCallBacks* keyCallBacks,
                              const CFDictionaryValueCallBacks* valueCallBacks);

 protected:
  struct KeyHash {
    CFDictionaryHashCallBack hash;
    size_t operator()(const void* key) const;
  };
  struct KeyEqual {
    CFDictionaryEqualCallBack equal;
    bool operator()(const void* a, const void* b) const { return a == b || (equal && equal(a, b)); }
  };
  using Map = std::unordered_map<const void*, const void*, KeyHash, KeyEqual>;

  NSDictionary() : NSDictionary(&kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks) {}
  NSDictionary(const CFDictionaryKeyCallBacks* keyCallBacks,
               const CFDictionaryValueCallBacks* valueCallBacks);
  ~NSDictionary() override;

  // Stores value under key, retaining both per the callbacks; an existing key keeps its
  // key object and gets the new value.
  void put(const void* key, const void* value);
  void remove(const void* key);
  void removeAll();
  bool valuesEqual(const void* a, const void* b) const;

  CFDictionaryKeyCallBacks keyCallBacks_;
  CFDictionaryValueCallBacks valueCallBacks_;
  Map map_;
};

class VOQ_EXPORT NSMutableDictionary : public NSDictionary {
  VOQ_DECLARE_CLASS(NSMutableDictionary)
 public:
  static NSMutableDictionary* dictionary();
  static NSMutableDictionary* dictionaryWithCapacity(NSUInteger capacity);
  static NSMutableDictionary* dictionaryWithDictionary(NSDictionary* other);

  NSMutableDictionary* init();
  NSMutableDictionary* initWithCapacity(NSUInteger capacity);

  // NSInvalidArgumentException for a nil object or key.
  void setObject_forKey(id object, id key);
  void removeObjectForKey(id key);
  void removeAllObjects();
  void addEntriesFromDictionary(NSDictionary* other);

  id copy() override;  // an immutable copy

  // For the Core Foundation functions.
  void setValue(const void* key, const void* value) { put(key, value); }
  void removeValue(const void* key) { remove(key); }
  void removeAllValues() { removeAll(); }
  static NSMutableDictionary* create(const CFDictionaryKeyCallBacks* keyCallBacks,
                                     const CFDictionaryValueCallBacks* valueCallBacks);

 protected:
  NSMutableDictionary() = default;
  NSMutableDictionary(const CFDictionaryKeyCallBacks* keyCallBacks,
                      const CFDictionaryValueCallBacks* valueCallBacks)
      : NSDictionary(keyCallBacks, valueCallBacks) {}
  ~NSMutableDictionary() override;
};
