// The codecs behind NSBitmapImageRep: decoding into PixelBuffers and encoding from them,
// in the formats of the table in formats.h. Plain C++ on plain buffers; no object model.
#pragma once

#include "imageio/imageio_api.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "imageio/decode_failure.h"
#include "imageio/image_properties.h"
#include "imageio/output_buffer.h"
#include "imageio/pixel_buffer.h"

namespace voq::imageio {

using Bytes = std::span<const uint8_t>;
using EncodedData = std::optional<OutputBuffer>;

class Animation;
struct Format;

struct DecodedImage {
  PixelBuffer pixels;
  ImageProperties properties;
  // Animated formats: the frames, so that another frame can be selected later.
  std::shared_ptr<Animation> animation;
};

// The first image of the data (first TIFF page, first GIF frame); nullopt when no
// format of the table recognises the data or it cannot be decoded, and then why is
// told why (it is also lastDecodeFailure() until the next decoding on this thread).
VOQ_IMAGEIO_API std::optional<DecodedImage> decodeImage(Bytes bytes, DecodeFailure* why = nullptr);
// Every image: each page or frame of the formats that have several, the one image of
// the others. Empty when nothing can be decoded, and then why is told why.
VOQ_IMAGEIO_API std::vector<DecodedImage> decodeAllImages(Bytes bytes,
                                                          DecodeFailure* why = nullptr);

// Encodes one image with the properties that the format honours. nullopt when the
// format is only read, the buffer holds no image, the format cannot hold it or the
// encoder fails.
VOQ_IMAGEIO_API EncodedData encodeImage(const Format& format, const PixelBuffer& pixels,
                                        const ImageProperties& properties);

// For the signature tests of the formats: whether bytes begins with signature.
inline bool startsWith(Bytes bytes, std::initializer_list<uint8_t> signature) {
  return bytes.size() >= signature.size() &&
         std::memcmp(bytes.data(), signature.begin(), signature.size()) == 0;
}

}  // namespace voq::imageio
