// EXIF blocks that the WebP and HEIF containers carry beside the image: the TIFF
// structure of JPEG's APP1 segment, with or without its "Exif\0\0" identifier in front
// (HEIF's blocks start with the offset of the structure instead).
#pragma once

#include "imageio/codec.h"

namespace voq::imageio {

// Stores the EXIF dictionary of a block (a WebP EXIF chunk) in p; returns its
// orientation (0 when it has none or the block cannot be read).
int readExifBlock(Bytes chunk, ImageProperties* p);
// The same for the payload of a HEIF "Exif" item.
int readHeifExif(Bytes item, ImageProperties* p);

}  // namespace voq::imageio
