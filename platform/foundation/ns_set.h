// NSSet and NSMutableSet: unordered collections of distinct objects (isEqual: and
// hash decide what is distinct), each retained. Objects come back in the order they
// were first added. Factories return autoreleased objects; a nil object raises
// NSInvalidArgumentException, as in Cocoa.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/ns_enumerator.h"
#include "objc/object.h"

class NSArray;

class VOQ_EXPORT NSSet : public NSObject {
  VOQ_DECLARE_CLASS(NSSet)
 public:
  static NSSet* set();
  static NSSet* setWithObject(id object);
  static NSSet* setWithObjects(std::initializer_list<id> objects);
  static NSSet* setWithArray(NSArray* array);

  NSSet* init();
  NSSet* initWithObjects(std::initializer_list<id> objects);
  NSSet* initWithArray(NSArray* array);

  NSUInteger count() const { return objects_.size(); }
  // The objects as an autoreleased array.
  NSArray* allObjects() const;
  id anyObject() const;  // nil when empty
  bool containsObject(id object) const;
  // The member equal to object, or nil.
  id member(id object) const;
  NSEnumerator* objectEnumerator() const;
  bool isEqualToSet(NSSet* other) const;

  id copy() override { return retain(); }
  bool isEqual(const NSObject* other) const override;
  NSUInteger hash() const override { return objects_.size(); }
  std::string descriptionText() const override;

 protected:
  friend class NSMutableSet;
  NSSet() = default;
  ~NSSet() override;

  // Adds a retained object unless an equal one is there; false when it was.
  bool insert(id object);
  size_t find(const NSObject* object) const;  // objects_.size() when absent

  std::vector<id> objects_;  // each holds one reference
};

class VOQ_EXPORT NSMutableSet : public NSSet {
  VOQ_DECLARE_CLASS(NSMutableSet)
 public:
  static NSMutableSet* set();
  static NSMutableSet* setWithCapacity(NSUInteger capacity);

  NSMutableSet* init();
  NSMutableSet* initWithCapacity(NSUInteger capacity);

  void addObject(id object);
  void addObjectsFromArray(NSArray* array);
  void removeObject(id object);  // nothing when absent
  void removeAllObjects();

  id copy() override;  // an immutable copy

 protected:
  NSMutableSet() = default;
  ~NSMutableSet() override;
};
