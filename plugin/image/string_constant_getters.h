// Shared methods that hand out the text of an AppKit string constant, one method per
// constant ("NSImageNameComputer as string", "NSImageGamma as string"), made from a
// table of declarations and constants in registration order. The constants are linked
// weakly where a system may lack them: such a getter gives the empty string there.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <utility>

#include "frame/rb/rb_records.h"
#include "frame/standard_exceptions.h"

class NSString;

namespace voq {

struct StringConstant {
  const char* declaration;
  NSString* const* constant;  // null where the system lacks it
};

// The text of a constant as a new host string; empty (null) when the system lacks the
// constant (a null address) or its value is nil.
REALstring StringConstantRB(NSString* const* constant);

namespace string_constants {

template <const auto& Table, size_t Index>
REALstring getter() noexcept {
  return CatchStandardExceptions([] { return StringConstantRB(Table[Index].constant); });
}

template <const auto& Table, size_t... Index>
std::array<REALmethodDefinition, sizeof...(Index)> rows(std::index_sequence<Index...>) {
  return {REALmethodDefinition{.function = proc(&getter<Table, Index>),
                               .declaration = Table[Index].declaration,
                               .flags = kFlagConsole}...};
}

}  // namespace string_constants

// The getters of a table of StringConstant, one shared-method row each, in its order.
template <const auto& Table>
const std::array<REALmethodDefinition, std::size(Table)>& StringConstantGetters() {
  static const auto getters =
      string_constants::rows<Table>(std::make_index_sequence<std::size(Table)>());
  return getters;
}

// `rows` followed by `more`: a class's shared methods.
template <size_t N, size_t M>
std::array<REALmethodDefinition, N + M> FollowedBy(
    const REALmethodDefinition (&rows)[N], const std::array<REALmethodDefinition, M>& more) {
  std::array<REALmethodDefinition, N + M> all{};
  std::copy(rows, rows + N, all.begin());
  std::copy(more.begin(), more.end(), all.begin() + N);
  return all;
}

}  // namespace voq
