// The 60 shared methods of NSImageVOQ that hand out AppKit's system image names
// ("NSImageNameComputer as string"), each the text of the AppKit constant of its name.
#pragma once

#include <array>
#include <cstddef>

#include "frame/rb/rb_records.h"
#include "image/string_constant_getters.h"

namespace voq {

inline constexpr size_t kImageNameCount = 60;

// The getters' rows, in registration order.
const std::array<REALmethodDefinition, kImageNameCount>& ImageNameGetters();

// `rows` followed by the image-name getters: the shared methods of NSImageVOQ.
template <size_t N>
std::array<REALmethodDefinition, N + kImageNameCount> WithImageNameGetters(
    const REALmethodDefinition (&rows)[N]) {
  return FollowedBy(rows, ImageNameGetters());
}

}  // namespace voq
