// Calling a plug-in (or host) function whose C signature is known only at run time,
// through libffi: arguments and the result travel as RawValues of a CType.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/runtime/calls/declaration.h"

namespace voqhost {

// One C value. Integers of every width sit sign- or zero-extended in `i`; Single and
// Double in `d`; String, Object and Pointer values in `p`; Boolean in `i`.
struct RawValue {
  CType type = CType::Void;
  int64_t i = 0;
  double d = 0;
  void* p = nullptr;

  static RawValue integer(CType t, int64_t v) { return {t, v, 0, nullptr}; }
  static RawValue real(CType t, double v) { return {t, 0, v, nullptr}; }
  static RawValue pointer(CType t, void* v) { return {t, 0, 0, v}; }
};

// Calls `function` with the given C argument types and values; returns a RawValue of
// type `result` (Void for none).
RawValue callNative(void* function, CType result, const std::vector<CType>& argTypes,
                    const std::vector<RawValue>& args);

}  // namespace voqhost
