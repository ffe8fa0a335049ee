// NSEnumerator: walks a collection once. nextObject gives null after the last object.
#pragma once

#include "objc/object.h"

class NSArray;

class VOQ_EXPORT NSEnumerator : public NSObject {
  VOQ_DECLARE_CLASS(NSEnumerator)
 public:
  virtual id nextObject() { return nullptr; }
  // The objects not yet enumerated, as an autoreleased array.
  NSArray* allObjects();

 protected:
  NSEnumerator() = default;
  ~NSEnumerator() override;
};
