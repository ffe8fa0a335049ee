// Calls by declaration: host Values marshalled into the C types a declaration names,
// the function called through libffi, and the result turned back into a Value.
#pragma once

#include <string>
#include <vector>

#include "host/api/handles.h"
#include "host/runtime/calls/native_call.h"

namespace voqhost {

// Host references made for one call (strings from text, Variant boxes for scalars),
// given back when the call is over. The caller owns arguments for the call's
// duration; the callee borrows them.
struct CallTemporaries {
  std::vector<HostString> strings;
  std::vector<HostObject> objects;
};

// `value` as the C value of `type`; throws UsageError when it does not fit.
RawValue toRaw(const Value& value, const TypeRef& type, CallTemporaries& temps,
               const std::string& where);
// A result of `type`; String and object results hand their one reference to the Value.
Value fromRaw(const RawValue& raw, const TypeRef& type, const std::string& where);
Value literalValue(const Literal& literal);

struct CallTarget {
  void* function = nullptr;
  const Declaration* decl = nullptr;
  REALobjectStruct* self = nullptr;  // passed first when hasSelf
  bool hasSelf = false;
  // For a method's setter: the assigned value, passed after the declared parameters
  // as the declaration's result type.
  const Value* assigned = nullptr;
};

Value invoke(const CallTarget& target, std::vector<Value> args);

}  // namespace voqhost
