// The encoding methods of NSImageVOQ: the image as TIFF, JPEG, PNG, BMP or GIF data in
// a new host memory block (one reference for host code), or nil. An empty object gives
// nil without an exception; an NSException on the way is raised as a host exception
// and gives nil.
#pragma once

#include "frame/rb/rb_types.h"

namespace voq {

REALmemoryBlock GIFRepresentationVOQ(REALobject object) noexcept;
REALmemoryBlock BMPRepresentationVOQ(REALobject object) noexcept;
REALmemoryBlock PNGRepresentationVOQ(REALobject object) noexcept;
REALmemoryBlock JPEGRepresentationVOQ(REALobject object) noexcept;
// The factor is narrowed to a 32-bit float and passed on unchecked.
REALmemoryBlock JPEGRepresentationWithCompressionFactorVOQ(REALobject object,
                                                           double factor) noexcept;
REALmemoryBlock TIFFRepresentation(REALobject object) noexcept;
// comp is the TIFF compression code (NSTIFFCompression), passed on unchecked.
REALmemoryBlock TIFFRepresentationUsingCompression(REALobject object, RBInteger comp,
                                                   double factor) noexcept;

}  // namespace voq
