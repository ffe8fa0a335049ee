// JPEG 2000 through OpenJPEG: JP2 files and raw codestreams (J2K) are read, JP2 files
// written.
#pragma once

#include "imageio/imageio_api.h"

#include "imageio/codec.h"

namespace voq::imageio {

// The JP2 signature box, or a codestream's SOC and SIZ markers.
VOQ_IMAGEIO_API bool matchesJP2(Bytes bytes);
// Grey, RGB or CMYK, with alpha when a channel is one (the channel definition box, or
// the second or fourth component when nothing says); precisions of 1, 2, 4, 8 and 16
// bits kept, others scaled to 8 or 16; signed components shifted to unsigned;
// subsampled components replicated; sYCC turned into RGB. Properties: iccProfile.
// A codestream cut short or damaged gives nullopt.
VOQ_IMAGEIO_API std::optional<DecodedImage> decodeJP2(Bytes bytes);
// A JP2 file of the image's colour model, bit depth and alpha (colour not premultiplied).
// compressionFactor is the rate: 1 (or none) is lossless (the reversible 5/3 wavelet);
// below 1 the file is that fraction of the uncompressed size (the irreversible 9/7
// wavelet). Also honours iccProfile, when it is one of the image's colour space.
VOQ_IMAGEIO_API EncodedData encodeJP2(const PixelBuffer& pixels, const ImageProperties& properties);

}  // namespace voq::imageio
