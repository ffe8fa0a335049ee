// The Handle property of NSImageVOQ and NSImageRepVOQ: the host reads and writes the
// handle word of the instance data itself, with no plug-in code running.
#pragma once

#include "frame/rb/rb_records.h"

namespace voq {

inline REALproperty HandleProperty() {
  return REALproperty{.group = nullptr,
                      .name = "Handle",
                      .type = "Integer",
                      .flags = kFlagProperty | kFlagConsole,
                      .getter = kDirectFieldAccess,
                      .setter = kDirectFieldAccess,
                      .param = 0,  // byte offset of the handle in the instance data
                      .editor = nullptr,
                      .enumCount = 0,
                      .enumEntries = nullptr,
                      .attributes = nullptr,
                      .attributeCount = 0};
}

}  // namespace voq
