// The 14 shared methods of NSBitmapImageRepVOQ that hand out AppKit's property keys
// ("NSImageGamma as string"): the keys of valueForProperty and of the encoding
// dictionaries, each the text of the AppKit constant of its name.
#pragma once

#include <array>
#include <cstddef>

#include "frame/rb/rb_records.h"

namespace voq::bitmap {

inline constexpr size_t kPropertyKeyCount = 14;

// The getters' rows, in registration order.
const std::array<REALmethodDefinition, kPropertyKeyCount>& PropertyKeyGetters();

}  // namespace voq::bitmap
