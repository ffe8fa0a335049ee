// The HEIF container (ISO/IEC 23008-12) that HEIC and AVIF files share: which of the
// two a file is, by the brands of its 'ftyp' box, and the transformations its items
// carry (clean aperture, rotation, mirror), which the decoders report as an EXIF
// orientation instead of applying them, as for JPEG.
#pragma once

#include "imageio/imageio_api.h"

#include <cstdint>
#include <optional>

#include "imageio/codec.h"

namespace voq::imageio {

enum class HeifKind { None, HEIC, AVIF };

// AVIF when the major brand, or else a compatible one, is an AV1 image brand; HEIC
// for the HEVC and the general image brands.
VOQ_IMAGEIO_API HeifKind heifKindOf(Bytes bytes);

struct CleanAperture {
  // Numerators and denominators; the offsets are signed.
  uint32_t widthN, widthD, heightN, heightD;
  int32_t horizOffN;
  uint32_t horizOffD;
  int32_t vertOffN;
  uint32_t vertOffD;
};

struct HeifTransforms {
  std::optional<CleanAperture> clap;
  int rotation = 0;  // quarter turns anticlockwise ('irot')
  int mirror = -1;   // 'imir': 0 top and bottom exchanged, 1 left and right; -1 none
};

// The output size a 'grid' item declares in its data: libheif reports the size of
// the item's 'ispe' property and makes a canvas of this one when it decodes.
struct HeifGridSize {
  uint32_t width, height;
};
// None for an item that is not a grid, or whose data is not in the file or its 'idat'.
VOQ_IMAGEIO_API std::optional<HeifGridSize> heifGridSize(Bytes file, uint32_t itemId);

// The transformations associated with the item (its 'ipma' entry in 'meta'/'iprp');
// none when the file has no such entry.
VOQ_IMAGEIO_API HeifTransforms heifItemTransforms(Bytes file, uint32_t itemId);

// The EXIF orientation (1 to 8) that shows what rotating, then mirroring, does.
VOQ_IMAGEIO_API int orientationOfTransforms(int rotation, int mirror);

struct CropRect {
  uint32_t x, y, width, height;
};
// The rectangle a clean aperture keeps of a w x h image, rounded to whole pixels;
// nullopt when it does not lie inside the image.
VOQ_IMAGEIO_API std::optional<CropRect> cleanApertureRect(const CleanAperture& clap, uint32_t w,
                                                          uint32_t h);

}  // namespace voq::imageio
