// The encoding methods of NSBitmapImageRepVOQ: the bitmap as TIFF, and as PNG, GIF,
// BMP, JPEG or TIFF with a host Dictionary of encoder properties (the keys of the
// property-key getters). Each result is a new memory block, or nil: for an empty
// object (the dictionary is then not read), and where AppKit makes no data.
#pragma once

#include "frame/rb/rb_types.h"

namespace voq::bitmap {

// "TIFFRepresentation as Memoryblock": with the bitmap's own compression.
REALmemoryBlock TIFFRepresentation(REALobject object) noexcept;

// "PNGRepresentation(properties as dictionary = nil) as Memoryblock" and its kin; a nil
// dictionary gives the bitmap's own properties alone.
REALmemoryBlock PNGRepresentation(REALobject object, REALobject properties) noexcept;
REALmemoryBlock GIFRepresentation(REALobject object, REALobject properties) noexcept;
REALmemoryBlock BMPRepresentation(REALobject object, REALobject properties) noexcept;
REALmemoryBlock JPEGRepresentation(REALobject object, REALobject properties) noexcept;
REALmemoryBlock TIFFRepresentation2(REALobject object, REALobject properties) noexcept;

}  // namespace voq::bitmap
