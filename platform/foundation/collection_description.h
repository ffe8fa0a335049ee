// The descriptions of arrays and dictionaries, in the old property-list style that
// Cocoa prints: "(\n    a,\n    \"b c\"\n)" and "{\n    key = value;\n}".
#pragma once

#include <string>

#include "corefoundation/cf_base.h"

namespace foundation {

using CopyDescription = CFStringRef (*)(const void* value);

// The text of one value inside a collection: through its callback (raw pointers, with
// none, as "<0x...>"), strings quoted where needed, inner lines indented one level.
std::string describeValue(const void* value, CopyDescription copyDescription);

}  // namespace foundation
