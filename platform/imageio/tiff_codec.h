// TIFF through libtiff: every compression libtiff reads; 1 to 16 bits (other integer
// depths and floats are scaled to 8 or 16); grey, RGB, palette, CMYK, alpha; planar
// and tiled data; several pages. Photometric interpretations we do not map ourselves
// (YCbCr without JPEG, CIE L*a*b*, LogLuv, ...) go through libtiff's RGBA reader.
#pragma once

#include "imageio/imageio_api.h"

#include "imageio/codec.h"

namespace voq::imageio {

// Classic and BigTIFF headers in either byte order.
VOQ_IMAGEIO_API bool matchesTIFF(Bytes bytes);
VOQ_IMAGEIO_API std::optional<DecodedImage> decodeTIFF(Bytes bytes);
// Every page (the main IFD chain; SubIFDs are not pages).
VOQ_IMAGEIO_API std::vector<DecodedImage> decodeTIFFPages(Bytes bytes);

// The TIFF compression codes we can write for an image of this layout: None 1,
// CCITT fax 3 and 4 (1-bit grey only), LZW 5, Adobe Deflate 8 and 32946, PackBits
// 32773. JPEG (6) is read but not written.
VOQ_IMAGEIO_API bool canWriteTIFFCompression(const PixelLayout& layout, uint32_t compression);

// One page of a multi-page TIFF.
struct TiffPage {
  const PixelBuffer* pixels;
  ImageProperties properties;  // tiffCompression, dpi, icc
};
VOQ_IMAGEIO_API EncodedData encodeTIFF(std::span<const TiffPage> pages);
// A TIFF of one page.
VOQ_IMAGEIO_API EncodedData encodeTIFFImage(const PixelBuffer& pixels,
                                            const ImageProperties& properties);

}  // namespace voq::imageio
