// NSArray and NSMutableArray: ordered lists that retain their objects (arrays made by
// CFArrayCreate with other callbacks treat values as those say). The same objects are
// CFArrayRef and CFMutableArrayRef (corefoundation/cf_array.h).
// Factories return autoreleased objects; a nil object or an index out of bounds raises
// NSInvalidArgumentException or NSRangeException, as in Cocoa.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "corefoundation/cf_array.h"
#include "foundation/ns_enumerator.h"
#include "objc/object.h"

class NSString;

class VOQ_EXPORT NSArray : public NSObject {
  VOQ_DECLARE_CLASS(NSArray)
 public:
  static NSArray* array();
  static NSArray* arrayWithObject(id object);
  static NSArray* arrayWithObjects(std::initializer_list<id> objects);
  static NSArray* arrayWithArray(NSArray* other);

  NSArray* init();
  NSArray* initWithObjects(std::initializer_list<id> objects);
  NSArray* initWithArray(NSArray* other);

  NSUInteger count() const { return values_.size(); }
  id objectAtIndex(NSUInteger index) const;
  id firstObject() const;  // nil when empty
  id lastObject() const;
  bool containsObject(id object) const;
  NSUInteger indexOfObject(id object) const;  // NSNotFound when absent
  NSEnumerator* objectEnumerator() const;
  NSArray* arrayByAddingObject(id object) const;
  NSString* componentsJoinedByString(NSString* separator) const;
  bool isEqualToArray(NSArray* other) const;

  NSMutableArray* mutableCopy() const;
  id copy() override { return retain(); }
  bool isEqual(const NSObject* other) const override;
  NSUInteger hash() const override { return values_.size(); }
  std::string descriptionText() const override;

  // Range-for over the objects: for (id object : *array).
  using const_iterator = std::vector<const void*>::const_iterator;
  struct Iterator {
    const_iterator it;
    id operator*() const { return static_cast<id>(const_cast<void*>(*it)); }
    Iterator& operator++() {
      ++it;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return it != other.it; }
  };
  Iterator begin() const { return {values_.begin()}; }
  Iterator end() const { return {values_.end()}; }

  // For the Core Foundation functions.
  const std::vector<const void*>& values() const { return values_; }
  const CFArrayCallBacks& callBacks() const { return callBacks_; }
  // A new array (caller releases) holding values under the callbacks (null: raw).
  static NSArray* create(const void* const* values, size_t count,
                         const CFArrayCallBacks* callBacks);

 protected:
  NSArray() : callBacks_(kCFTypeArrayCallBacks) {}
  explicit NSArray(const CFArrayCallBacks* callBacks)
      : callBacks_(callBacks ? *callBacks : CFArrayCallBacks{}) {}
  ~NSArray() override;

  const void* retained(const void* value) const;
  void releaseValue(const void* value) const;
  bool valuesEqual(const void* a, const void* b) const;
  void append(const void* const* values, size_t count);

  std::vector<const void*> values_;
  CFArrayCallBacks callBacks_;
};

class VOQ_EXPORT NSMutableArray : public NSArray {
  VOQ_DECLARE_CLASS(NSMutableArray)
 public:
  static NSMutableArray* array();
  static NSMutableArray* arrayWithCapacity(NSUInteger capacity);
  static NSMutableArray* arrayWithObjects(std::initializer_list<id> objects);
  static NSMutableArray* arrayWithArray(NSArray* other);

  NSMutableArray* init();
  NSMutableArray* initWithCapacity(NSUInteger capacity);

  void addObject(id object);
  void insertObject_atIndex(id object, NSUInteger index);
  void removeObjectAtIndex(NSUInteger index);
  void removeLastObject();       // NSRangeException when empty
  void removeObject(id object);  // every equal object
  void removeAllObjects();
  void replaceObjectAtIndex_withObject(NSUInteger index, id object);
  void addObjectsFromArray(NSArray* other);

  id copy() override;  // an immutable copy

  // For the Core Foundation functions: raw values under the array's callbacks.
  void insertValue(size_t index, const void* value);
  void setValue(size_t index, const void* value);
  void removeValue(size_t index);
  void removeAll();
  static NSMutableArray* create(const CFArrayCallBacks* callBacks);

 protected:
  NSMutableArray() = default;
  explicit NSMutableArray(const CFArrayCallBacks* callBacks) : NSArray(callBacks) {}
  ~NSMutableArray() override;
};
