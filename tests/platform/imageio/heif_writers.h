// HEIF and AVIF files made by the libraries' own encoders for the tests (libheif with
// x265 and aom, libavif with aom), and libheif's own decoding as the reference.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "imageio/pixel_buffer.h"
#include "oracle.h"

namespace voq::testing {

struct HeifWriteOptions {
  bool avif = false;      // AV1 (libheif's aom) instead of HEVC (x265)
  int orientation = 1;    // written as 'irot'/'imir'
  bool lossless = false;  // 4:4:4 in the identity matrix, lossless coding
  int quality = 90;
};
// 8-bit RGB or RGBA (not premultiplied) through libheif; empty when it fails.
std::vector<uint8_t> heifWrite(const imageio::PixelBuffer& rgb, const HeifWriteOptions& options);

struct AvifWriteOptions {
  int rotation = 0;  // quarter turns anticlockwise ('irot')
  int mirror = -1;   // 'imir' mode, -1 for none
  bool lossless = false;
  int depth = 8;                                      // 8, 10 or 12
  std::optional<uint32_t> cropWidth{}, cropHeight{};  // a centred clean aperture
};
// 8-bit RGB or RGBA through libavif (4:4:4, or lossless); empty when it fails.
std::vector<uint8_t> avifWrite(const imageio::PixelBuffer& rgb, const AvifWriteOptions& options);

// libheif's decoding as a viewer shows it: clean aperture, rotation and mirror applied.
std::optional<Rgba> libheifDisplayed(const std::vector<uint8_t>& file);

// The pixels as the EXIF orientation (1 to 8) says to show them.
Rgba oriented(const Rgba& stored, int orientation);

}  // namespace voq::testing
