// JPEG through libjpeg-turbo: baseline, progressive, arithmetic; grey, YCbCr/RGB and
// CMYK/YCCK (Adobe's inverted CMYK is turned back into ink amounts).
#pragma once

#include "imageio/imageio_api.h"

#include "imageio/codec.h"

namespace voq::imageio {

// A start-of-image marker followed by another marker.
VOQ_IMAGEIO_API bool matchesJPEG(Bytes bytes);
// Grey 8, RGB 8 or CMYK 8. Properties: compressionFactor (estimated from the
// quantisation tables), progressive, exif, orientation (not applied), iccProfile,
// resolution (JFIF, else EXIF). A file cut short gives the rows libjpeg could
// rebuild; a structurally broken one gives nullopt.
VOQ_IMAGEIO_API std::optional<DecodedImage> decodeJPEG(Bytes bytes);
// Honours compressionFactor (default 0.75), progressive, exif, iccProfile and the
// resolution; alpha is blended onto white.
VOQ_IMAGEIO_API EncodedData encodeJPEG(const PixelBuffer& pixels,
                                       const ImageProperties& properties);

}  // namespace voq::imageio
