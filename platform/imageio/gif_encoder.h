// GIF writing through giflib: at most 256 colours (exact when the image has no more,
// else median cut with error diffusion) and one transparent index.
#pragma once

#include "imageio/imageio_api.h"

#include "imageio/codec.h"

namespace voq::imageio {

// Honours rgbColorTable (the palette to map to) and ditherTransparency (coverage is
// diffused into a pattern of transparent pixels instead of cut at one half).
VOQ_IMAGEIO_API EncodedData encodeGIF(const PixelBuffer& pixels, const ImageProperties& properties);

}  // namespace voq::imageio
