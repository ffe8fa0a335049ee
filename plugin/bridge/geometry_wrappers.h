// The companion's geometry value classes: NSRectVOQ, NSSizeVOQ, NSPointVOQ (32-bit
// float fields) and NSRangeVOQ (unsigned 32-bit fields), in the order of the
// AppKit structures. Plain values: nothing is retained.
#pragma once

#include "foundation/ns_geometry.h"
#include "frame/rb/rb_types.h"

namespace voq {

// A new instance holding the value, one host reference for the caller; null when the
// host does not know the class.
REALobject NewNSRectVOQ(NSRect rect);
REALobject NewNSSizeVOQ(NSSize size);
REALobject NewNSPointVOQ(NSPoint point);
REALobject NewNSRangeVOQ(NSRange range);

// The value an instance holds; zeros for a null object. The class is not checked.
NSRect GetNSRect(REALobject object);
NSSize GetNSSize(REALobject object);
NSPoint GetNSPoint(REALobject object);
NSRange GetNSRange(REALobject object);

}  // namespace voq
