// The pixel layouts a picture editor opens, as one table: where each colour sits in a
// pixel's bytes and what the pad byte of a written mask pixel holds. The pixel loops
// of the converters read the table once per conversion and never assume one layout.
//
//   RowTable32  console records: one 32-bit word 0x00RRGGBB in the processor's order
//               (on little-endian machines the bytes B, G, R, x); rows from a table
//   RGB24       24-bit GWorlds: bytes R, G, B
//   XRGB32      32-bit GWorlds: bytes x, R, G, B
//
// A mask picture's value is its red.
#pragma once

#include <bit>
#include <cstdint>

namespace voq {

enum PixelLayout : int32_t {
  kRowTable32 = 8,
  kRGB24 = 12,
  kXRGB32 = 13,
};

struct PixelLayoutInfo {
  int bytesPerPixel;  // 0: a layout the loops do not know
  int red, green, blue;
  int pad;          // the byte outside the colour, -1 for none
  uint8_t padMask;  // what a written mask pixel holds there
};

constexpr PixelLayoutInfo LayoutInfo(int32_t layout) {
  constexpr bool little = std::endian::native == std::endian::little;
  switch (layout) {
    case kRowTable32:
      return little ? PixelLayoutInfo{4, 2, 1, 0, 3, 0} : PixelLayoutInfo{4, 1, 2, 3, 0, 0};
    case kRGB24:
      return {3, 0, 1, 2, -1, 0};
    case kXRGB32:
      return {4, 1, 2, 3, 0, 255};
    default:
      return {0, 0, 0, 0, -1, 0};
  }
}

}  // namespace voq
