// The codecs behind NSBitmapImageRep: file-type detection, decoding into PixelBuffers
// and encoding from them. Plain C++ on plain buffers; no object model.
#pragma once

#include "appkit/codecs/codecs_api.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "appkit/codecs/image_properties.h"
#include "appkit/codecs/output_buffer.h"
#include "appkit/codecs/pixel_buffer.h"

namespace voq::codecs {

// NSBitmapImageFileType values.
enum class FileType : int { TIFF = 0, BMP = 1, GIF = 2, JPEG = 3, PNG = 4 };

using Bytes = std::span<const uint8_t>;
using EncodedData = std::optional<OutputBuffer>;

// The format the leading bytes announce; nullopt for anything we cannot decode.
VOQ_CODECS_API std::optional<FileType> detectFileType(Bytes bytes);

class GifAnimation;

struct DecodedImage {
  PixelBuffer pixels;
  ImageProperties properties;
  // GIF only: the frames, so that another frame can be selected later.
  std::shared_ptr<GifAnimation> animation;
};

// The first image of the data (first TIFF page, first GIF frame); nullopt when the
// data cannot be decoded.
VOQ_CODECS_API std::optional<DecodedImage> decodeImage(Bytes bytes);
// Every image: each TIFF page, each GIF frame (composited), or the one image of the
// other formats. Empty when nothing can be decoded.
VOQ_CODECS_API std::vector<DecodedImage> decodeAllImages(Bytes bytes);

// Encodes one image with the properties that the format honours. nullopt when the
// format cannot hold it or the encoder fails.
VOQ_CODECS_API EncodedData encodeImage(FileType type, const PixelBuffer& pixels,
                                       const ImageProperties& properties);

// One page of a multi-page TIFF.
struct TiffPage {
  const PixelBuffer* pixels;
  ImageProperties properties;  // tiffCompression, compressionFactor, dpi, icc
};
VOQ_CODECS_API EncodedData encodeTIFF(std::span<const TiffPage> pages);

}  // namespace voq::codecs
