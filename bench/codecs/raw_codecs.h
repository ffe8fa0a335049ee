// The benchmark's baseline: each format decoded and encoded by calling its library
// directly, doing the same work as the rep (same transformations, same settings,
// output in memory).
#pragma once

#include <cstdint>
#include <vector>

namespace voq::bench {

struct RawImage {
  uint32_t width = 0, height = 0;
  int channels = 3;  // 8-bit RGB or RGBA
  std::vector<uint8_t> pixels;
};

// Decoders: false on failure. BMP has no library of its own; stb_image stands in.
bool rawDecodePNG(const std::vector<uint8_t>& in, RawImage* out);
bool rawDecodeJPEG(const std::vector<uint8_t>& in, RawImage* out);
bool rawDecodeGIF(const std::vector<uint8_t>& in, RawImage* out);
bool rawDecodeTIFF(const std::vector<uint8_t>& in, RawImage* out);
bool rawDecodeBMP(const std::vector<uint8_t>& in, RawImage* out);

// Encoders of 8-bit RGB. GIF: giflib's own quantiser. BMP: stb_image_write.
std::vector<uint8_t> rawEncodePNG(const RawImage& image);
std::vector<uint8_t> rawEncodeJPEG(const RawImage& image, int quality);
std::vector<uint8_t> rawEncodeGIF(const RawImage& image);
std::vector<uint8_t> rawEncodeTIFF(const RawImage& image, int compression);
std::vector<uint8_t> rawEncodeBMP(const RawImage& image);

// The later formats (raw_later_codecs.cpp). libheif reads HEIF and AVIF alike; the
// encoders make the files the decoders are measured on (JPEG 2000 is written by the
// rep too). ratio is OpenJPEG's compression ratio.
bool rawDecodeJP2(const std::vector<uint8_t>& in, RawImage* out);
bool rawDecodeWebP(const std::vector<uint8_t>& in, RawImage* out);
bool rawDecodeWithLibheif(const std::vector<uint8_t>& in, RawImage* out);
bool rawDecodeAVIF(const std::vector<uint8_t>& in, RawImage* out);
std::vector<uint8_t> rawEncodeJP2(const RawImage& image, float ratio);
std::vector<uint8_t> rawEncodeWebP(const RawImage& image, float quality);
std::vector<uint8_t> rawEncodeHEIF(const RawImage& image, int quality);
std::vector<uint8_t> rawEncodeAVIF(const RawImage& image, int speed);

}  // namespace voq::bench
