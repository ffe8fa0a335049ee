// The Constructors of NSBitmapImageRepVOQ: a bitmap from a host picture, from sample
// parameters (AppKit allocates the samples) or from encoded data. Each gives up a
// bitmap the object held before; one AppKit refuses leaves the object empty.
#pragma once

#include "frame/rb/rb_types.h"

namespace voq::bitmap {

// "Constructor(pic as Picture)": the picture as a CGImage, copied into a bitmap that is
// recorded in the instance registry. A nil picture, or one that cannot be turned into
// a CGImage, raises "NilObjectException" ("Image is nil") and changes nothing.
void ConstructorPicture(REALobject object, REALpicture pic) noexcept;

// "Constructor(pixelsWide as integer, ..., bitsPerPixel as integer)": meshed samples;
// an empty colour-space name is nil; bytes per row and bits per pixel 0 are AppKit's
// to choose.
void initWithBitmapDataPlanes(REALobject object, RBInteger pixelsWide, RBInteger pixelsHigh,
                              RBInteger bitsPerSample, RBInteger samplesPerPixel,
                              RBBoolean hasAlpha, REALstring colorSpaceName, RBInteger bytesPerRow,
                              RBInteger bitsPerPixel) noexcept;

// "Constructor(data as Memoryblock)": the first image of the data.
void initWithData(REALobject object, REALmemoryBlock data) noexcept;

}  // namespace voq::bitmap
