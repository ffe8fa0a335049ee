// NSNull: the one object that stands for nothing inside collections. It is
// kCFNull, immortal, and describes itself as "<null>".
#pragma once

#include "objc/object.h"

class VOQ_EXPORT NSNull : public NSObject {
  VOQ_DECLARE_CLASS(NSNull)
 public:
  static NSNull* null();
  std::string descriptionText() const override { return "<null>"; }

 protected:
  NSNull() = default;
  ~NSNull() override;
};
