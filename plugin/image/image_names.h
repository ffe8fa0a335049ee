// The 60 shared methods of NSImageVOQ that hand out AppKit's system image names
// ("NSImageNameComputer as string"), each the text of the AppKit constant of its name.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "frame/rb/rb_records.h"

class NSString;

namespace voq {

inline constexpr size_t kImageNameCount = 60;

// The getters' rows, in registration order.
const std::array<REALmethodDefinition, kImageNameCount>& ImageNameGetters();

// The text of an image-name constant as a new host string; empty (null) when the
// system lacks the constant (a null address, the constants being linked weakly) or
// its value is nil.
REALstring ImageNameRB(NSString* const* constant);

// `rows` followed by the image-name getters: the shared methods of NSImageVOQ.
template <size_t N>
std::array<REALmethodDefinition, N + kImageNameCount> WithImageNameGetters(
    const REALmethodDefinition (&rows)[N]) {
  std::array<REALmethodDefinition, N + kImageNameCount> all{};
  std::copy(rows, rows + N, all.begin());
  std::copy(ImageNameGetters().begin(), ImageNameGetters().end(), all.begin() + N);
  return all;
}

}  // namespace voq
