// HEIF images (HEIC) through libheif, and AVIF through libavif: the primary image,
// decoded. Neither is written.
#pragma once

#include "imageio/imageio_api.h"

#include "imageio/codec.h"

namespace voq::imageio {

// A HEIF file ('ftyp' with an HEVC or a general image brand) that is not AVIF.
VOQ_IMAGEIO_API bool matchesHEIF(Bytes bytes);
// A HEIF file with an AV1 image brand.
VOQ_IMAGEIO_API bool matchesAVIF(Bytes bytes);

// Both give the primary image as RGB or RGBA, 8 bits, or 16 for deeper images; alpha as
// stored (premultiplied when the file says so). The clean aperture is applied; rotation
// and mirror are reported as the EXIF orientation they amount to and not applied, as
// for JPEG (the orientation tag of the EXIF block is not used: HEIF's boxes are what
// counts). Properties: orientation, exif, iccProfile. Damaged data gives nullopt.
VOQ_IMAGEIO_API std::optional<DecodedImage> decodeHEIF(Bytes bytes);
VOQ_IMAGEIO_API std::optional<DecodedImage> decodeAVIF(Bytes bytes);

}  // namespace voq::imageio
