// The members of NSBitmapImageRepVOQ beyond a plain accessor row: its colour space,
// samples and CGImage, the encoder properties one by one, the compressions it can be
// written with, and retagging with another colour space.
#pragma once

#include "frame/rb/rb_types.h"

namespace voq::bitmap {

// "colorSpace" as an NSColorSpaceVOQ (the registered one when it has one).
REALobject colorSpace(REALobject object, RBInteger) noexcept;

// "bitmapData" as a Ptr: the address of the first plane's samples, 0 when empty.
void* bitmapData(REALobject object, RBInteger) noexcept;

// "CGImage" as a variant: a new CGImageVOQ of the current pixels at every call; nil for
// an empty object, or without the companion's class.
REALobject CGImage(REALobject object, RBInteger) noexcept;

// "valueForProperty(key as string) as Variant" and its assigning form: the property
// as a variant (nil when the bitmap has none), and the variant's value stored under the
// key (a value that converts to nil removes the property). An empty key is nil.
REALobject valueForProperty(REALobject object, REALstring key) noexcept;
void setProperty(REALobject object, REALstring key, REALobject value) noexcept;

// "canBeCompressedUsing(compression as integer) as Boolean".
RBBoolean canBeCompressedUsing(REALobject object, RBInteger compression) noexcept;

// "bitmapImageRepByRetaggingWithColorSpace(newSpace as NSColorSpaceVOQ) as
// NSBitmapImageRepVOQ": the same samples under the new space; nil for a nil space or
// one of another number of components.
REALobject bitmapImageRepByRetaggingWithColorSpace(REALobject object, REALobject space) noexcept;

}  // namespace voq::bitmap
