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
// decodeJPEG at 1/denominator of the size on each side (1, 2, 4 or 8, rounded up), by
// libjpeg's reduced inverse DCT: much less work and memory for an image shown small.
// The properties are those of the full-size decode.
VOQ_IMAGEIO_API std::optional<DecodedImage> decodeJPEGReduced(Bytes bytes, int denominator);

// What a JPEG's headers say, read without its scan data: the size in pixels, the
// properties decodeJPEG gives, and whether it is one interleaved sequential scan of grey
// or colour. Such a file decodes (at any size) whenever its headers pass, so a decode
// of it can wait. nullopt when decodeJPEG refuses the file at its headers.
struct JpegOutline {
  uint32_t width = 0, height = 0;
  ImageProperties properties;
  bool singleScan = false;
};
VOQ_IMAGEIO_API std::optional<JpegOutline> outlineJPEG(Bytes bytes);

// Honours compressionFactor (default 0.75), progressive, exif, iccProfile and the
// resolution; alpha is blended onto white.
VOQ_IMAGEIO_API EncodedData encodeJPEG(const PixelBuffer& pixels,
                                       const ImageProperties& properties);

}  // namespace voq::imageio
