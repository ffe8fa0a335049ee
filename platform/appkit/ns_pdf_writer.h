// A one-page PDF showing an image: how NSEPSImageRep makes its PDF representation
// from the preview a DOS EPS file carries, written with qpdf.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/ns_geometry.h"

namespace voq::appkit {

// A page whose media box is `page` (points), covered by a width x height image given as
// premultiplied RGBA rows from the top; its alpha becomes a soft mask when it is not all
// opaque. Empty when the image is empty or qpdf fails.
std::vector<uint8_t> writeImagePDF(NSRect page, const uint8_t* rgba, size_t width, size_t height,
                                   size_t bytesPerRow);

}  // namespace voq::appkit
