// BMP, our own reader and writer. Reads Windows (INFO, V2-V5) and OS/2 (1.x, 2.x)
// headers; 1, 2, 4, 8, 16, 24 and 32 bits; RLE4, RLE8 and OS/2 RLE24; bit fields
// with or without alpha; top-down rows; embedded JPEG and PNG. Files that break the
// format's rules (impossible sizes, palettes or masks, runs that leave the image,
// data cut short) give nullopt.
#pragma once

#include "imageio/imageio_api.h"

#include "imageio/codec.h"

namespace voq::imageio {

// "BM" and room for the file header and the size of the info header.
VOQ_IMAGEIO_API bool matchesBMP(Bytes bytes);
// Grey palettes become grey (1-bit black/white stays 1-bit), others RGB 8; alpha from
// an alpha mask (ignored when every pixel has zero alpha) or from pixels that RLE
// skipped, which stay transparent.
VOQ_IMAGEIO_API std::optional<DecodedImage> decodeBMP(Bytes bytes);
// 1-bit or 8-bit palette for grey, 24-bit RGB, or 32-bit with alpha (V4 header with
// bit fields).
VOQ_IMAGEIO_API EncodedData encodeBMP(const PixelBuffer& pixels, const ImageProperties& properties);

}  // namespace voq::imageio
