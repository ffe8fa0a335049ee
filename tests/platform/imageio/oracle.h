// Independent decoders for the codec tests (stb_image, libtiff's RGBA reader) and a
// common form to compare images in: RGBA with 8 or 16 bits per channel.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "imageio/pixel_buffer.h"

namespace voq::testing {

using Bytes = std::span<const uint8_t>;

struct Rgba {
  uint32_t w = 0, h = 0;
  int bits = 8;  // each value holds 0..255 or 0..65535
  bool premultiplied = false;
  std::vector<uint16_t> px;  // w * h * 4
  const uint16_t* at(uint32_t x, uint32_t y) const { return &px[(size_t(y) * w + x) * 4]; }
};

// stb_image's first image (first GIF frame), not premultiplied.
std::optional<Rgba> stbDecode(Bytes bytes, bool sixteen = false);
// Every frame of a GIF as stb_image composes them.
std::vector<Rgba> stbDecodeGifFrames(Bytes bytes);
// libtiff's TIFFRGBAImage of the first page: 8 bits, premultiplied, rows as stored
// (the orientation tag is not applied).
std::optional<Rgba> libtiffRGBA(Bytes bytes);

// Our buffer in the common form.
Rgba toRgba(const imageio::PixelBuffer& px, int bits, bool premultiplied);
// 16-bit values to 8: rounded, or (as libtiff does) truncated.
Rgba to8Bits(const Rgba& image, bool truncate = false);

struct Diff {
  bool sameSize = false;
  uint32_t maxDiff = 0;
  double meanDiff = 0;
  uint32_t x = 0, y = 0;  // where maxDiff is
  std::string describe() const;
};
// Differences per channel value; with ignoreHidden, colour under zero alpha (in b)
// does not count.
Diff compare(const Rgba& a, const Rgba& b, bool ignoreHidden = true);

}  // namespace voq::testing
