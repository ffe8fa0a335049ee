#include "foundation/ns_null.h"

#include "corefoundation/cf_base.h"

VOQ_DEFINE_CF_CLASS(NSNull, NSObject, cf::kNullTypeID)

namespace {
[[maybe_unused]] const bool registerClassMethods = [] {
  NSNull::classObject()->addNativeClassMethods({"null"});
  return true;
}();
}  // namespace

NSNull::~NSNull() = default;

NSNull* NSNull::null() {
  static NSNull* const instance = [] {
    NSNull* n = objc::make<NSNull>();
    objc::makeImmortal(n);
    return n;
  }();
  return instance;
}
