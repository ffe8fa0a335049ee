/*
 * Builds a whole BMP file in memory: headers, then a gray palette for 1 and 8 bits a pixel, then
 * the rows from bottom to top. The pixels are first brought to one of four layouts through
 * LayoutView, and every size is worked out before the single allocation, so the later writes go to
 * fixed offsets. Numbers are stored low byte first by put16 and put32, whatever the byte order of
 * the machine.
 */
#include <cmath>
#include <cstring>

#include "imageio/bmp_codec.h"
#include "imageio/decode_failure.h"
#include "imageio/pixel_convert.h"

namespace voq::imageio {
namespace {

constexpr uint32_t kFileHeader = 14, kInfoHeader = 40, kV4Header = 108;
constexpr uint32_t kBitfields = 3;
constexpr uint32_t kSRGB = 0x73524742;  // 'sRGB'

void put16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  put16(p, v & 0xFFFF);
  put16(p + 2, v >> 16);
}

int32_t pixelsPerMetre(double dpi) {
  // The test is written so that NaN fails it too and becomes 72, which gives 72 / 0.0254 = 2835
  // after rounding. The upper bound keeps the result within int32_t.
  if (!(dpi > 0 && dpi < 1e6)) dpi = 72;
  return static_cast<int32_t>(std::lround(dpi / 0.0254));
}

}  // namespace

EncodedData encodeBMP(const PixelBuffer& pixels, const ImageProperties& properties) {
  const PixelLayout& s = pixels.layout;
  // Both header fields are signed, and a negative height would mean rows from the top down. The
  // bound also keeps rowBytes * height below within 64 bits.
  if (s.width > INT32_MAX || s.height > INT32_MAX) return std::nullopt;
  const bool gray = s.model == ColorModel::Gray && !s.hasAlpha;
  const bool oneBit = gray && s.bitsPerSample == 1;
  const bool alpha = s.hasAlpha;
  // Gray with alpha counts as colour here and is written with 32 bits.
  const int bpp = oneBit ? 1 : gray ? 8 : alpha ? 32 : 24;
  auto wanted = meshedLayout(s.width, s.height, gray ? ColorModel::Gray : ColorModel::RGB, alpha,
                             oneBit ? 1 : 8, false);
  if (!wanted) return std::nullopt;
  LayoutView view(pixels, *wanted);
  if (!view.ok()) return std::nullopt;
  const PixelBuffer& px = view.buffer();

  const uint32_t headerSize = alpha ? kV4Header : kInfoHeader;
  const uint32_t paletteEntries = bpp <= 8 ? (1u << bpp) : 0;
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
  // 4 words, so 16 bytes with 15 used.
  const uint64_t rowBytes = ((uint64_t(s.width) * bpp + 31) / 32) * 4;
  const uint64_t dataOffset = kFileHeader + headerSize + paletteEntries * 4;
  const uint64_t imageBytes = rowBytes * s.height;
  const uint64_t fileSize = dataOffset + imageBytes;
  if (fileSize > UINT32_MAX) {
    noteEncodeFailure("a BMP file holds at most 4 GB");
    return std::nullopt;
  }

  OutputBuffer out;
  // Every byte is written below: the headers' zero fields here, row padding per row.
  if (!out.resizeForOverwrite(fileSize)) return std::nullopt;
  uint8_t* f = out.data();
  std::memset(f, 0, dataOffset);
  f[0] = 'B';
  f[1] = 'M';
  put32(f + 2, uint32_t(fileSize));
  put32(f + 10, uint32_t(dataOffset));
  uint8_t* h = f + kFileHeader;
  put32(h, headerSize);
  put32(h + 4, s.width);
  put32(h + 8, s.height);  // bottom-up rows
  put16(h + 12, 1);
  put16(h + 14, bpp);
  put32(h + 16, alpha ? kBitfields : 0);
  put32(h + 20, uint32_t(imageBytes));
  put32(h + 24, uint32_t(pixelsPerMetre(properties.dpiX)));
  put32(h + 28, uint32_t(pixelsPerMetre(properties.dpiY)));
  put32(h + 32, paletteEntries);
  if (alpha) {
    // The masks apply to a little-endian word, so the bytes of a pixel lie in the order blue,
    // green, red, alpha, as the row loop stores them.
    put32(h + 40, 0x00FF0000);
    put32(h + 44, 0x0000FF00);
    put32(h + 48, 0x000000FF);
    put32(h + 52, 0xFF000000);
    put32(h + 56, kSRGB);
  }
  uint8_t* pal = h + headerSize;
  for (uint32_t i = 0; i < paletteEntries; ++i) {
    uint8_t v = static_cast<uint8_t>(bpp == 1 ? i * 255 : i);
    pal[i * 4] = pal[i * 4 + 1] = pal[i * 4 + 2] = v;
  }
  uint8_t* data = f + dataOffset;
  for (uint32_t y = 0; y < s.height; ++y) {
    const uint8_t* src = px.row(y);
    uint8_t* dst = data + size_t(s.height - 1 - y) * rowBytes;
    const size_t used = (size_t(s.width) * bpp + 7) / 8;
    std::memset(dst + used, 0, rowBytes - used);
    if (bpp <= 8) {
      std::memcpy(dst, src, px.layout.bytesPerRow);
    } else if (bpp == 24) {
      for (uint32_t x = 0; x < s.width; ++x, src += 3, dst += 3) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
      }
    } else {
      for (uint32_t x = 0; x < s.width; ++x, src += 4, dst += 4) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
        dst[3] = src[3];
      }
    }
  }
  return out;
}

}  // namespace voq::imageio
