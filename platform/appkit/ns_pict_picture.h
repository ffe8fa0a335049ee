// What NSPICTImageRep reads of a QuickDraw picture (PICT version 1 or 2, with or
// without the 512-byte file preamble): the picture frame, and the images it draws with
// the bitmap opcodes (BitsRect, PackBitsRect, DirectBitsRect and their region forms)
// and QuickTime's compressed-image opcode when it holds JPEG or PNG data. Vector
// opcodes are skipped. Every length is checked against the data; a picture that runs
// short or holds an opcode we cannot measure keeps the images read before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace voq::appkit {

// A QuickDraw rectangle, in the picture's coordinates (y grows downwards).
struct QDRect {
  int top = 0, left = 0, bottom = 0, right = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

struct PICTHeader {
  size_t start = 0;  // where the picture begins: 512 after a preamble, else 0
  int version = 0;   // 1 or 2
  QDRect frame;
};

// The header; nullopt when neither position holds a version 1 or 2 picture.
std::optional<PICTHeader> readPICTHeader(std::span<const uint8_t> data);

struct PICTImage {
  QDRect destination;
  // Decoded pixels: width x height premultiplied RGBA, rows from the top...
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // ...or, for QuickTime data, the encoded image (pointing into the picture's data).
  std::span<const uint8_t> encoded;
};

// The images the picture draws, in drawing order.
std::vector<PICTImage> readPICTImages(std::span<const uint8_t> data, const PICTHeader& header);

}  // namespace voq::appkit
