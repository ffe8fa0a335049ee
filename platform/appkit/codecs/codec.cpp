#include "appkit/codecs/codec.h"

#include <cstring>

#include "appkit/codecs/bmp_codec.h"
#include "appkit/codecs/gif_animation.h"
#include "appkit/codecs/gif_encoder.h"
#include "appkit/codecs/jpeg_codec.h"
#include "appkit/codecs/png_codec.h"
#include "appkit/codecs/tiff_codec.h"

namespace voq::codecs {

std::optional<FileType> detectFileType(Bytes b) {
  auto starts = [&](std::initializer_list<uint8_t> sig) {
    return b.size() >= sig.size() && std::memcmp(b.data(), sig.begin(), sig.size()) == 0;
  };
  if (starts({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return FileType::PNG;
  if (starts({0xFF, 0xD8, 0xFF})) return FileType::JPEG;
  if (starts({'G', 'I', 'F', '8', '7', 'a'}) || starts({'G', 'I', 'F', '8', '9', 'a'}))
    return FileType::GIF;
  if (starts({'I', 'I', 42, 0}) || starts({'M', 'M', 0, 42}) || starts({'I', 'I', 43, 0}) ||
      starts({'M', 'M', 0, 43}))
    return FileType::TIFF;
  if (starts({'B', 'M'}) && b.size() >= 18) return FileType::BMP;
  return std::nullopt;
}

std::optional<DecodedImage> decodeImage(Bytes bytes) {
  auto type = detectFileType(bytes);
  if (!type) return std::nullopt;
  switch (*type) {
    case FileType::PNG:
      return decodePNG(bytes);
    case FileType::JPEG:
      return decodeJPEG(bytes);
    case FileType::GIF:
      return decodeGIF(bytes);
    case FileType::TIFF:
      return decodeTIFF(bytes);
    case FileType::BMP:
      return decodeBMP(bytes);
  }
  return std::nullopt;
}

std::vector<DecodedImage> decodeAllImages(Bytes bytes) {
  auto type = detectFileType(bytes);
  if (type == FileType::TIFF) return decodeTIFFPages(bytes);
  if (type == FileType::GIF) return decodeGIFFrames(bytes);
  std::vector<DecodedImage> out;
  if (auto image = decodeImage(bytes)) out.push_back(std::move(*image));
  return out;
}

EncodedData encodeImage(FileType type, const PixelBuffer& pixels,
                        const ImageProperties& properties) {
  if (!pixels || pixels.layout.width == 0 || pixels.layout.height == 0 ||
      pixels.bytes.size() < pixels.layout.totalBytes())
    return std::nullopt;
  switch (type) {
    case FileType::PNG:
      return encodePNG(pixels, properties);
    case FileType::JPEG:
      return encodeJPEG(pixels, properties);
    case FileType::GIF:
      return encodeGIF(pixels, properties);
    case FileType::BMP:
      return encodeBMP(pixels, properties);
    case FileType::TIFF: {
      TiffPage page{&pixels, properties};
      return encodeTIFF(std::span<const TiffPage>(&page, 1));
    }
  }
  return std::nullopt;
}

}  // namespace voq::codecs
