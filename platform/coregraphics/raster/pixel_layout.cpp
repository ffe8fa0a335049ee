#include "coregraphics/raster/pixel_layout.h"

#include <bit>
#include <cstring>

namespace cg::raster {

bool PixelLayout::hasAlpha() const {
  switch (alphaInfo) {
    case kCGImageAlphaPremultipliedLast:
    case kCGImageAlphaPremultipliedFirst:
    case kCGImageAlphaLast:
    case kCGImageAlphaFirst:
    case kCGImageAlphaOnly:
      return true;
    default:
      return false;
  }
}

bool PixelLayout::premultiplied() const {
  return alphaInfo == kCGImageAlphaPremultipliedLast ||
         alphaInfo == kCGImageAlphaPremultipliedFirst || alphaInfo == kCGImageAlphaOnly;
}

int PixelLayout::slots() const {
  bool extra = alphaInfo != kCGImageAlphaNone && alphaInfo != kCGImageAlphaOnly;
  return colorComponents + (extra || alphaInfo == kCGImageAlphaOnly ? 1 : 0);
}

int PixelLayout::alphaSlot() const {
  switch (alphaInfo) {
    case kCGImageAlphaPremultipliedLast:
    case kCGImageAlphaLast:
      return colorComponents;
    case kCGImageAlphaPremultipliedFirst:
    case kCGImageAlphaFirst:
    case kCGImageAlphaOnly:
      return 0;
    default:
      return -1;
  }
}

int PixelLayout::skipSlot() const {
  if (alphaInfo == kCGImageAlphaNoneSkipLast) return colorComponents;
  if (alphaInfo == kCGImageAlphaNoneSkipFirst) return 0;
  return -1;
}

int PixelLayout::colorSlot(int k) const {
  bool first = alphaInfo == kCGImageAlphaPremultipliedFirst || alphaInfo == kCGImageAlphaFirst ||
               alphaInfo == kCGImageAlphaNoneSkipFirst;
  return first ? k + 1 : k;
}

int PixelLayout::physicalByte(int logical) const {
  if (swapUnit < 2) return logical;
  return (logical / swapUnit) * swapUnit + (swapUnit - 1 - logical % swapUnit);
}

int PixelLayout::byteOfSlot(int slot) const { return physicalByte(slot * bitsPerComponent / 8); }

size_t PixelLayout::bytesPerRowFor(size_t width) const {
  return (width * size_t(bitsPerPixel) + 7) / 8;
}

std::optional<PixelLayout> describePixels(size_t bpc, size_t bpp, CGColorSpaceRef space,
                                          CGBitmapInfo info) {
  PixelLayout p;
  uint32_t alpha = info & kCGBitmapAlphaInfoMask;
  if (alpha > kCGImageAlphaOnly) return std::nullopt;
  if (info & ~(kCGBitmapAlphaInfoMask | kCGBitmapFloatInfoMask | kCGBitmapByteOrderMask))
    return std::nullopt;
  p.alphaInfo = static_cast<CGImageAlphaInfo>(alpha);
  p.floatComponents = (info & kCGBitmapFloatComponents) != 0;
  if ((info & kCGBitmapFloatInfoMask) & ~kCGBitmapFloatComponents) return std::nullopt;

  if (p.alphaInfo == kCGImageAlphaOnly) {
    p.model = kCGColorSpaceModelUnknown;
    p.colorComponents = 0;
  } else {
    if (!space) return std::nullopt;
    p.model = space->model();
    if (p.model != kCGColorSpaceModelMonochrome && p.model != kCGColorSpaceModelRGB &&
        p.model != kCGColorSpaceModelCMYK)
      return std::nullopt;
    p.colorComponents = int(space->numberOfComponents());
  }

  switch (bpc) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
      if (p.floatComponents) return std::nullopt;
      break;
    case 32:
      if (!p.floatComponents) return std::nullopt;
      break;
    default:
      return std::nullopt;
  }
  p.bitsPerComponent = int(bpc);
  if (bpp != bpc * size_t(p.slots())) return std::nullopt;
  p.bitsPerPixel = int(bpp);
  // Sub-byte components only for single-component pixels (grey or alpha masks).
  if (bpc < 8 && p.slots() != 1) return std::nullopt;

  switch (info & kCGBitmapByteOrderMask) {
    case kCGBitmapByteOrderDefault:
    case kCGBitmapByteOrder16Big:
    case kCGBitmapByteOrder32Big:
      p.swapUnit = 0;
      break;
    case kCGBitmapByteOrder16Little:
      p.swapUnit = 2;
      break;
    case kCGBitmapByteOrder32Little:
      p.swapUnit = 4;
      break;
    default:
      return std::nullopt;
  }
  // A swap must split pixels into whole groups, and never cut a component in two.
  if (p.swapUnit && (bpp % (8u * p.swapUnit) != 0 || bpc > 8u * p.swapUnit)) return std::nullopt;
  return p;
}

namespace {

// Memory order of the four 8-bit components ('R','G','B','A' or 'X' for a skip byte).
bool memoryOrder(const PixelLayout& p, char out[4]) {
  if (p.bitsPerComponent != 8 || p.slots() != 4 || p.model != kCGColorSpaceModelRGB) return false;
  char logical[4];
  int a = p.alphaSlot(), s = p.skipSlot();
  for (int k = 0; k < 3; ++k) logical[p.colorSlot(k)] = "RGB"[k];
  if (a >= 0) logical[a] = 'A';
  if (s >= 0) logical[s] = 'X';
  for (int slot = 0; slot < 4; ++slot) out[p.byteOfSlot(slot)] = logical[slot];
  return true;
}

}  // namespace

pixman_format_code_t pixmanFormatOf(const PixelLayout& p) {
  if (p.hasAlpha() && !p.premultiplied()) return pixman_format_code_t(0);
  if (p.floatComponents) return pixman_format_code_t(0);
  if (p.alphaInfo == kCGImageAlphaOnly)
    return p.bitsPerComponent == 8 ? PIXMAN_a8 : pixman_format_code_t(0);
  if (p.model == kCGColorSpaceModelMonochrome && p.bitsPerPixel == 8 &&
      p.alphaInfo == kCGImageAlphaNone)
    return PIXMAN_g8;
  constexpr bool little = std::endian::native == std::endian::little;
  if (p.model == kCGColorSpaceModelRGB && p.bitsPerPixel == 24 && p.bitsPerComponent == 8)
    return little ? PIXMAN_b8g8r8 : PIXMAN_r8g8b8;  // bytes R,G,B
  char mem[4];
  if (!memoryOrder(p, mem)) return pixman_format_code_t(0);
  // pixman names components from the most significant bits of the host word.
  char word[5] = {0};
  for (int i = 0; i < 4; ++i) word[i] = little ? mem[3 - i] : mem[i];
  struct Entry {
    const char* word;
    pixman_format_code_t code;
  };
  static constexpr Entry kFormats[] = {
      {"ARGB", PIXMAN_a8r8g8b8}, {"XRGB", PIXMAN_x8r8g8b8}, {"ABGR", PIXMAN_a8b8g8r8},
      {"XBGR", PIXMAN_x8b8g8r8}, {"BGRA", PIXMAN_b8g8r8a8}, {"BGRX", PIXMAN_b8g8r8x8},
      {"RGBA", PIXMAN_r8g8b8a8}, {"RGBX", PIXMAN_r8g8b8x8},
  };
  for (const Entry& e : kFormats)
    if (std::memcmp(e.word, word, 4) == 0) return e.code;
  return pixman_format_code_t(0);
}

const pixman_indexed_t* grayPalette() {
  static const pixman_indexed_t* palette = [] {
    static pixman_indexed_t p{};
    for (uint32_t i = 0; i < 256; ++i) p.rgba[i] = 0xFF000000u | (i << 16) | (i << 8) | i;
    // Writes are never made through this palette; map every 15-bit colour to grey anyway.
    for (uint32_t c = 0; c < 32768; ++c) {
      uint32_t r = (c >> 10) & 31, g = (c >> 5) & 31, b = c & 31;
      p.ent[c] = pixman_index_type((r * 77 + g * 150 + b * 29) * 255 / (31 * 256));
    }
    return &p;
  }();
  return palette;
}

}  // namespace cg::raster
