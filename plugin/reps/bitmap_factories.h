// The shared methods of NSBitmapImageRepVOQ that make bitmaps: from encoded data and
// from Core Graphics images, given as a CGImageVOQ or as a raw CGImageRef. Each result
// is the registered wrapper of the bitmap (one host reference for the caller), or nil.
#pragma once

#include "frame/rb/rb_types.h"

namespace voq::bitmap {

// "imageRepWithData(data as Memoryblock) as NSBitmapImageRepVOQ": nil for data AppKit
// cannot read (or a nil block).
REALobject imageRepWithData(REALmemoryBlock data) noexcept;

// "imageRepWithCGImage(CGImage as variant) as NSBitmapImageRepVOQ": anything but a
// CGImageVOQ (nil, another class, no companion) raises "IllegalCastException" ("CGImage
// must be a CGImageVOQ!"); an empty one "NilObjectException" ("CGImage is nil").
REALobject imageRepWithCGImage(REALobject cgImage) noexcept;

// "imageRepWithCGImageRef(CGImageHandle as Integer) as NSBitmapImageRepVOQ": the
// integer is a CGImageRef the caller holds; 0 raises "NilObjectException" ("CGImage is
// nil").
REALobject imageRepWithCGImageHandle(RBInteger handle) noexcept;

}  // namespace voq::bitmap
