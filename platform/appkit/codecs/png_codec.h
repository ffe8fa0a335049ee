// PNG through libpng: every colour type and bit depth, tRNS, Adam7, gAMA, iCCP, pHYs.
#pragma once

#include "appkit/codecs/codecs_api.h"

#include "appkit/codecs/codec.h"

namespace voq::codecs {

// Grey of 1, 2, 4, 8 and 16 bits and grey+alpha, RGB and RGBA of 8 and 16 bits keep
// their depth; palettes become RGB (RGBA with tRNS); tRNS becomes alpha. Alpha is not
// premultiplied.
VOQ_CODECS_API std::optional<DecodedImage> decodePNG(Bytes bytes);
// Honours interlaced, gamma, iccProfile and the resolution.
VOQ_CODECS_API EncodedData encodePNG(const PixelBuffer& pixels, const ImageProperties& properties);

}  // namespace voq::codecs
