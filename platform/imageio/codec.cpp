#include "imageio/codec.h"

#include "imageio/formats.h"

namespace voq::imageio {

std::optional<DecodedImage> decodeImage(Bytes bytes) {
  const Format* format = formatOf(bytes);
  if (!format) return std::nullopt;
  return format->decode(bytes);
}

std::vector<DecodedImage> decodeAllImages(Bytes bytes) {
  const Format* format = formatOf(bytes);
  if (format && format->decodeAll) return format->decodeAll(bytes);
  std::vector<DecodedImage> out;
  if (auto image = format ? format->decode(bytes) : std::nullopt) out.push_back(std::move(*image));
  return out;
}

EncodedData encodeImage(const Format& format, const PixelBuffer& pixels,
                        const ImageProperties& properties) {
  if (!pixels || pixels.layout.width == 0 || pixels.layout.height == 0 ||
      pixels.bytes.size() < pixels.layout.totalBytes())
    return std::nullopt;
  return format.encode(pixels, properties);
}

}  // namespace voq::imageio
