// TIFF through libtiff: every compression libtiff reads; 1 to 16 bits (other integer
// depths and floats are scaled to 8 or 16); grey, RGB, palette, CMYK, alpha; planar
// and tiled data; several pages. Photometric interpretations we do not map ourselves
// (YCbCr without JPEG, CIE L*a*b*, LogLuv, ...) go through libtiff's RGBA reader.
#pragma once

#include "appkit/codecs/codecs_api.h"

#include "appkit/codecs/codec.h"

namespace voq::codecs {

VOQ_CODECS_API std::optional<DecodedImage> decodeTIFF(Bytes bytes);
// Every page (the main IFD chain; SubIFDs are not pages).
VOQ_CODECS_API std::vector<DecodedImage> decodeTIFFPages(Bytes bytes);

// The TIFF compression codes we can write for an image of this layout: None 1,
// CCITT fax 3 and 4 (1-bit grey only), LZW 5, JPEG (NSTIFFCompressionJPEG 6; 8-bit
// only, written as new-style JPEG), Adobe Deflate 8 and 32946, PackBits 32773.
VOQ_CODECS_API bool canWriteTIFFCompression(const PixelLayout& layout, uint32_t compression);

}  // namespace voq::codecs
