// The life cycle of NSImageVOQ objects that other image functions share.
#pragma once

#include "frame/rb/rb_types.h"

namespace voq {

// The destructor the host calls: unregisters and releases whatever the handle holds and
// leaves the object empty. The re-initialisers run it first.
void NSImageDestructor(REALobject object) noexcept;

}  // namespace voq
