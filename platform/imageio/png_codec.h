// PNG through libpng: every colour type and bit depth, tRNS, Adam7, gAMA, iCCP, pHYs.
#pragma once

#include "imageio/imageio_api.h"

#include "imageio/codec.h"

namespace voq::imageio {

// The PNG signature.
VOQ_IMAGEIO_API bool matchesPNG(Bytes bytes);
// Grey of 1, 2, 4, 8 and 16 bits and grey+alpha, RGB and RGBA of 8 and 16 bits keep
// their depth; palettes become RGB (RGBA with tRNS); tRNS becomes alpha. Alpha is not
// premultiplied.
VOQ_IMAGEIO_API std::optional<DecodedImage> decodePNG(Bytes bytes);
// Honours interlaced, gamma, iccProfile and the resolution.
VOQ_IMAGEIO_API EncodedData encodePNG(const PixelBuffer& pixels, const ImageProperties& properties);

}  // namespace voq::imageio
