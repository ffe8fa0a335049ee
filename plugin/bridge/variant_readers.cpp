// Reading a host variant's type and value: through the host's global VarType and its
// VariantTo... entry points, or, on a host without them, through the variant's own
// properties.
#include <atomic>

#include "bridge/rb_variants.h"
#include "frame/rb/rb_entry_points.h"

namespace voq {

namespace {

using VarTypeMethod = RBInteger (*)(REALobject value);

// The host's VarType, found once.
VarTypeMethod varTypeMethod() {
  static std::atomic<VarTypeMethod> found{nullptr};
  VarTypeMethod method = found.load(std::memory_order_relaxed);
  if (!method) {
    method = reinterpret_cast<VarTypeMethod>(
        REALLoadFrameworkMethod(nullptr, "VarType(value As Variant) As Integer"));
    if (method) found.store(method, std::memory_order_relaxed);
  }
  return method;
}

// The entry point's answer, or the property's when the host lacks the entry point (or
// the property cannot be read: zero).
template <class T, class Entry, class Getter>
T readVariant(REALobject variant, const Entry& entry, const Getter& getter, const char* property) {
  if (!variant) return T();
  if (entry.available()) return entry(variant);
  T value{};
  if (!getter(variant, property, &value)) return T();
  return value;
}

}  // namespace

RBInteger GetVariantType(REALobject variant) {
  if (!variant) return 0;
  if (VarTypeMethod method = varTypeMethod()) return method(variant);
  // Only the host's boxes of scalars have the property; any other object is a variant
  // of type object.
  constexpr RBInteger kObjectType = 9;
  RBInteger type = 0;
  return REALGetPropValueInteger(variant, "Type", &type) ? type : kObjectType;
}

REALstring GetVariantString(REALobject variant) {
  return readVariant<REALstring>(variant, REALGetVariantString, REALGetPropValueString,
                                 "StringValue");
}

int32_t GetVariantInteger(REALobject variant) {
  return readVariant<int32_t>(variant, REALGetVariantInt32, REALGetPropValueInt32, "Int32Value");
}

int64_t GetVariantLong(REALobject variant) {
  return readVariant<int64_t>(variant, REALGetVariantInt64, REALGetPropValueInt64, "LongValue");
}

float GetVariantSingle(REALobject variant) {
  return readVariant<float>(variant, REALGetVariantSingle, REALGetPropValueSingle, "SingleValue");
}

double GetVariantDouble(REALobject variant) {
  return readVariant<double>(variant, REALGetVariantDouble, REALGetPropValueDouble, "DoubleValue");
}

}  // namespace voq
