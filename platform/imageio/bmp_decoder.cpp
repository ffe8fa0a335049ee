#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "imageio/bmp_codec.h"
#include "imageio/decode_failure.h"
#include "imageio/decode_limits.h"
#include "imageio/jpeg_codec.h"
#include "imageio/png_codec.h"

namespace voq::imageio {
namespace {

constexpr uint32_t kRGB = 0, kRLE8 = 1, kRLE4 = 2, kBitfields = 3, kJPEG = 4, kPNG = 5,
                   kAlphaBitfields = 6;
constexpr uint32_t kProfileEmbedded = 0x4D424544;  // 'MBED'

struct Input {
  const uint8_t* d;
  size_t n;
  bool has(uint64_t off, uint64_t len) const { return off <= n && len <= n - off; }
  uint16_t u16(size_t o) const { return uint16_t(d[o] | d[o + 1] << 8); }
  uint32_t u32(size_t o) const {
    return uint32_t(d[o]) | uint32_t(d[o + 1]) << 8 | uint32_t(d[o + 2]) << 16 |
           uint32_t(d[o + 3]) << 24;
  }
};

struct Header {
  uint32_t headerSize = 0;
  bool os2v1 = false, os2v2 = false;
  int64_t width = 0, height = 0;
  bool topDown = false;
  int bpp = 0;
  uint32_t compression = kRGB;
  uint32_t sizeImage = 0;
  int64_t xppm = 0, yppm = 0;
  uint32_t colorsUsed = 0;
  uint32_t masks[4] = {};  // R, G, B, A
  size_t paletteStart = 0;
  uint32_t csType = 0, profileOffset = 0, profileSize = 0;
};

// A channel described by a bit mask, scaled to 8 bits by repeating its bits (5-bit
// 0b10110 becomes 0b10110101), as other BMP readers do; wider channels keep their top
// 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0, bits = 0;
  explicit Channel(uint32_t m = 0) : mask(m) {
    if (!m) return;
    shift = std::countr_zero(m);
    bits = std::bit_width(m >> shift);
  }
  uint8_t operator()(uint32_t px) const {
    if (!mask) return 255;
    uint32_t v = (px & mask) >> shift;
    if (bits >= 8) return static_cast<uint8_t>(v >> (bits - 8));
    uint32_t out = 0;
    for (int filled = 0; filled < 8; filled += bits)
      out |= filled + bits <= 8 ? v << (8 - filled - bits) : v >> (filled + bits - 8);
    return static_cast<uint8_t>(out);
  }
};

bool readHeader(const Input& in, Header* h) {
  if (!in.has(0, 18) || in.d[0] != 'B' || in.d[1] != 'M') return false;
  if (in.u32(2) > in.n) return false;  // declared file size beyond the data
  h->headerSize = in.u32(14);
  const uint32_t hs = h->headerSize;
  if (hs == 12) {
    h->os2v1 = true;
  } else if (hs >= 16 && hs <= 64 && hs % 4 == 0 && hs != 40 && hs != 52 && hs != 56) {
    h->os2v2 = true;
  } else if (hs != 40 && hs != 52 && hs != 56 && hs != 108 && hs != 124) {
    return false;
  }
  if (!in.has(14, hs)) return false;
  int planes;
  if (h->os2v1) {
    h->width = in.u16(18);
    h->height = in.u16(20);
    planes = in.u16(22);
    h->bpp = in.u16(24);
  } else {
    h->width = int32_t(in.u32(18));
    h->height = int32_t(in.u32(22));
    planes = in.u16(26);
    h->bpp = in.u16(28);
    auto field = [&](uint32_t at) -> std::optional<uint32_t> {
      if (hs < at + 4) return std::nullopt;
      return in.u32(14 + at);
    };
    h->compression = field(16).value_or(kRGB);
    h->sizeImage = field(20).value_or(0);
    h->xppm = int32_t(field(24).value_or(0));
    h->yppm = int32_t(field(28).value_or(0));
    h->colorsUsed = field(32).value_or(0);
    if (!h->os2v2 && hs >= 52) {
      h->masks[0] = in.u32(54);
      h->masks[1] = in.u32(58);
      h->masks[2] = in.u32(62);
      if (hs >= 56) h->masks[3] = in.u32(66);
    }
    if (hs >= 108) h->csType = in.u32(14 + 56);
    if (hs >= 124) {
      h->profileOffset = in.u32(14 + 112);
      h->profileSize = in.u32(14 + 116);
    }
  }
  if (planes != 1 || h->width <= 0 || h->height == 0 || h->height == INT32_MIN) return false;
  if (h->height < 0) {
    h->topDown = true;
    h->height = -h->height;
  }
  h->paletteStart = 14 + hs;

  if (h->os2v2) {
    // OS/2 numbers its compressions differently: 3 is Huffman 1D, 4 is RLE24.
    if (h->compression == 3) return false;
    if (h->compression == 4) h->compression = 0x100 | 24;
  }
  const bool bitfields =
      !h->os2v2 && (h->compression == kBitfields || h->compression == kAlphaBitfields);
  if (bitfields && hs == 40) {
    int count = h->compression == kAlphaBitfields ? 4 : 3;
    if (!in.has(54, 4 * count)) return false;
    for (int i = 0; i < count; ++i) h->masks[i] = in.u32(54 + 4 * i);
    h->paletteStart += 4 * count;
  }
  if (bitfields) {
    if (h->bpp != 16 && h->bpp != 32) return false;
    if (!h->masks[0] || !h->masks[1] || !h->masks[2]) return false;
  } else if (h->compression == kRGB) {
    // Default layouts; the fourth byte of 32-bit pixels is alpha only if it is used.
    if (h->bpp == 16) {
      h->masks[0] = 0x7C00, h->masks[1] = 0x03E0, h->masks[2] = 0x001F, h->masks[3] = 0;
    } else if (h->bpp == 32) {
      if (hs < 56 || h->masks[3] == 0 || (h->masks[0] | h->masks[1] | h->masks[2]) == 0)
        h->masks[3] = 0xFF000000;
      h->masks[0] = 0xFF0000, h->masks[1] = 0xFF00, h->masks[2] = 0xFF;
    }
  }
  return true;
}

// An RLE4, RLE8 or (bits 24) OS/2 RLE24 image, decoded straight into a blank buffer
// with alpha: a pixel the runs never reach stays transparent and is never written, so
// data that ends at once costs nothing. Alpha is dropped when every pixel was set.
// Rows are bottom-up in the file; any run or jump outside the image, or an index past
// the palette, fails.
struct RlePalette {
  const uint8_t (*colors)[3];
  int size;
  bool gray;
};

std::optional<PixelBuffer> decodeRLE(const Input& in, size_t pos, size_t end, int bits, uint32_t w,
                                     uint32_t h, const RlePalette& palette) {
  const bool gray = bits != 24 && palette.gray;
  auto layout = meshedLayout(w, h, gray ? ColorModel::Gray : ColorModel::RGB, true, 8);
  if (!layout) return std::nullopt;
  PixelBuffer px;
  px.layout = *layout;
  if (!px.allocate(true)) return std::nullopt;
  const int spp = layout->samplesPerPixel;
  uint64_t defined = 0;
  uint32_t x = 0, y = 0;
  bool badIndex = false;
  auto put = [&](uint32_t v, const uint8_t* bgr) {
    uint8_t* d = px.row(h - 1 - y) + size_t(x) * spp;
    if (bgr) {
      d[0] = bgr[2], d[1] = bgr[1], d[2] = bgr[0];
    } else if (int(v) >= palette.size) {
      badIndex = true;
    } else if (gray) {
      d[0] = palette.colors[v][0];
    } else {
      d[0] = palette.colors[v][0], d[1] = palette.colors[v][1], d[2] = palette.colors[v][2];
    }
    d[spp - 1] = 255;
    ++defined;
    ++x;
  };
  auto damaged = [&](const char* what) {
    noteDamage(what, pos);
    return std::nullopt;
  };
  const size_t pixelBytes = bits == 24 ? 3 : 1;
  while (pos + 2 <= end && !badIndex) {
    uint32_t count = in.d[pos], code = in.d[pos + 1];
    pos += 2;
    if (count > 0) {
      if (y >= h || x + count > w) return damaged("a run outside the image");
      if (bits == 24) {
        // RLE24 runs: count, then three bytes B G R; the pair read the first of them.
        if (pos + 2 > end) return damaged("a run cut short");
        uint8_t bgr[3] = {uint8_t(code), in.d[pos], in.d[pos + 1]};
        pos += 2;
        for (uint32_t i = 0; i < count; ++i) put(1, bgr);
      } else if (bits == 8) {
        for (uint32_t i = 0; i < count; ++i) put(code, nullptr);
      } else {
        for (uint32_t i = 0; i < count; ++i) put(i & 1 ? code & 0xF : code >> 4, nullptr);
      }
      continue;
    }
    if (code == 0) {  // end of line
      x = 0;
      ++y;
    } else if (code == 1) {  // end of bitmap
      break;
    } else if (code == 2) {  // jump
      if (pos + 2 > end) return damaged("a jump cut short");
      x += in.d[pos];
      y += in.d[pos + 1];
      pos += 2;
      if (x > w || y > h || (y == h && x > 0)) return damaged("a jump outside the image");
    } else {  // literal pixels, padded to 16 bits
      if (y >= h || x + code > w) return damaged("pixels outside the image");
      size_t bytes = bits == 4 ? (code + 1) / 2 : code * pixelBytes;
      if (pos + bytes > end) return damaged("literal pixels cut short");
      for (uint32_t i = 0; i < code; ++i) {
        if (bits == 24)
          put(1, in.d + pos + i * 3);
        else if (bits == 8)
          put(in.d[pos + i], nullptr);
        else
          put(i & 1 ? in.d[pos + i / 2] & 0xF : in.d[pos + i / 2] >> 4, nullptr);
      }
      pos += (bytes + 1) & ~size_t(1);
    }
  }
  if (badIndex) return damaged("a colour index past the palette");
  if (defined == uint64_t(w) * h) {
    // Every pixel is set: the same image without alpha, packed in place.
    auto opaque = meshedLayout(w, h, layout->model, false, 8);
    if (!opaque) return std::nullopt;
    const int outSpp = opaque->samplesPerPixel;
    for (uint32_t row = 0; row < h; ++row) {
      const uint8_t* s = px.bytes.data() + size_t(row) * layout->bytesPerRow;
      uint8_t* d = px.bytes.data() + size_t(row) * opaque->bytesPerRow;
      for (uint32_t i = 0; i < w; ++i, s += spp, d += outSpp) std::memmove(d, s, outSpp);
    }
    px.layout = *opaque;
    px.bytes.shrink(opaque->totalBytes());
  }
  return px;
}

uint32_t bitsAt(const uint8_t* row, uint64_t x, int bits) {
  uint64_t bit = x * bits;
  return (row[bit >> 3] >> (8 - (bit & 7) - bits)) & ((1u << bits) - 1);
}

std::optional<DecodedImage> decodeEmbedded(const Input& in, const Header& h, size_t off) {
  size_t len = h.sizeImage && in.has(off, h.sizeImage) ? h.sizeImage : in.n - off;
  Bytes payload(in.d + off, len);
  auto image = h.compression == kJPEG ? decodeJPEG(payload) : decodePNG(payload);
  if (!image || image->pixels.layout.width != h.width || image->pixels.layout.height != h.height)
    return std::nullopt;
  image->properties.exif.reset();
  image->properties.orientation = 1;
  return image;
}

double dpiFromPixelsPerMetre(int64_t ppm) {
  // Writers store whole dots per inch as pixels per metre, rounded or cut (72 dpi as
  // 2835, 96 as 3780 or 3779): a count less than one from a whole number's is read as
  // that number.
  const double dpi = ppm * 0.0254;
  const double whole = std::round(dpi);
  return std::fabs(whole / 0.0254 - double(ppm)) < 1 ? whole : dpi;
}

}  // namespace

bool matchesBMP(Bytes bytes) { return startsWith(bytes, {'B', 'M'}) && bytes.size() >= 18; }

std::optional<DecodedImage> decodeBMP(Bytes bytes) {
  Input in{bytes.data(), bytes.size()};
  Header h;
  if (!readHeader(in, &h)) return std::nullopt;
  const size_t off = in.u32(10);
  if (off < h.paletteStart || off >= in.n) {
    noteDamage("the pixel data offset " + std::to_string(off) +
               " lies outside the header and file");
    return std::nullopt;
  }
  if (!h.os2v1 && h.sizeImage && !in.has(off, h.sizeImage)) {
    noteDamage(
        "the declared pixel data of " + std::to_string(h.sizeImage) + " bytes ends after the file",
        in.n);
    return std::nullopt;
  }
  const uint32_t w = static_cast<uint32_t>(h.width), ht = static_cast<uint32_t>(h.height);
  if (!fitsLimits(w, ht, 32)) return std::nullopt;

  std::optional<DecodedImage> embedded;
  if (!h.os2v2 && (h.compression == kJPEG || h.compression == kPNG)) {
    if (h.topDown) return std::nullopt;
    embedded = decodeEmbedded(in, h, off);
    if (!embedded) return std::nullopt;
  }

  const bool rle =
      h.compression == kRLE8 || h.compression == kRLE4 || h.compression == (0x100 | 24);
  if (rle) {
    if (h.topDown) return std::nullopt;
    int want = h.compression == kRLE8 ? 8 : h.compression == kRLE4 ? 4 : 24;
    if (h.bpp != want) return std::nullopt;
  } else if (!embedded) {
    if (h.compression != kRGB && h.compression != kBitfields && h.compression != kAlphaBitfields)
      return std::nullopt;
    if (h.bpp != 1 && h.bpp != 2 && h.bpp != 4 && h.bpp != 8 && h.bpp != 16 && h.bpp != 24 &&
        h.bpp != 32)
      return std::nullopt;
  }

  // Palette.
  uint8_t palette[256][3] = {};
  int paletteSize = 0;
  const bool indexed = !embedded && h.bpp <= 8;
  if (indexed) {
    const int entrySize = h.os2v1 ? 3 : 4;
    const uint32_t full = 1u << h.bpp;
    const size_t room = off - h.paletteStart;
    uint64_t entries;
    if (h.os2v1) {
      entries = std::min<uint64_t>(full, room / 3);
    } else {
      entries = h.colorsUsed ? h.colorsUsed : full;
      if (entries * entrySize > room) return std::nullopt;
      entries = std::min<uint64_t>(entries, full);
    }
    if (entries == 0) return std::nullopt;
    for (uint64_t i = 0; i < entries; ++i) {
      const uint8_t* e = in.d + h.paletteStart + i * entrySize;
      palette[i][0] = e[2];
      palette[i][1] = e[1];
      palette[i][2] = e[0];
    }
    paletteSize = static_cast<int>(entries);
  }

  DecodedImage image;
  if (embedded) {
    image = std::move(*embedded);
  } else {
    // Source pixels: rows as stored, checked against the data before anything is
    // allocated; RLE decodes on its own.
    const size_t rowBytes = ((uint64_t(w) * h.bpp + 31) / 32) * 4;
    if (!rle && !in.has(off, uint64_t(rowBytes) * ht)) {
      noteDamage("the pixel rows end early", in.n);
      return std::nullopt;
    }
    auto srcRow = [&](uint32_t y) {
      return in.d + off + size_t(h.topDown ? y : ht - 1 - y) * rowBytes;
    };
    auto indexAt = [&](uint32_t x, uint32_t y) -> int {
      return static_cast<int>(bitsAt(srcRow(y), x, h.bpp));
    };

    if (rle) {
      bool gray = true;
      for (int i = 0; i < paletteSize; ++i)
        gray = gray && palette[i][0] == palette[i][1] && palette[i][1] == palette[i][2];
      size_t end = h.sizeImage && in.has(off, h.sizeImage) ? off + h.sizeImage : in.n;
      int bits = h.compression == kRLE8 ? 8 : h.compression == kRLE4 ? 4 : 24;
      auto px = decodeRLE(in, off, end, bits, w, ht, {palette, paletteSize, gray});
      if (!px) return std::nullopt;
      image.pixels = std::move(*px);
    } else if (indexed) {
      // A 1-bit file with a one-colour palette is a known writer quirk; its missing
      // entry shows as black, as Windows shows it. Elsewhere an index past the
      // palette means a damaged file.
      const int usable = (h.bpp == 1) ? 2 : paletteSize;
      bool gray = true;
      for (int i = 0; i < paletteSize; ++i)
        gray = gray && palette[i][0] == palette[i][1] && palette[i][1] == palette[i][2];
      const bool blackWhite1 = h.bpp == 1 && paletteSize == 2 && gray &&
                               ((palette[0][0] == 0 && palette[1][0] == 255) ||
                                (palette[0][0] == 255 && palette[1][0] == 0));
      auto layout = meshedLayout(w, ht, gray ? ColorModel::Gray : ColorModel::RGB, false,
                                 blackWhite1 ? 1 : 8);
      if (!layout) return std::nullopt;
      image.pixels.layout = *layout;
      if (!image.pixels.allocate(false)) return std::nullopt;
      if (blackWhite1) {
        const bool invert = palette[0][0] == 255;
        for (uint32_t y = 0; y < ht; ++y) {
          const uint8_t* s = srcRow(y);
          uint8_t* d = image.pixels.row(y);
          for (size_t i = 0; i < layout->bytesPerRow; ++i) d[i] = invert ? uint8_t(~s[i]) : s[i];
          if (w % 8) d[layout->bytesPerRow - 1] &= uint8_t(0xFF << (8 - w % 8));
        }
      } else {
        const int spp = layout->samplesPerPixel;
        for (uint32_t y = 0; y < ht; ++y) {
          uint8_t* d = image.pixels.row(y);
          for (uint32_t x = 0; x < w; ++x, d += spp) {
            int i = indexAt(x, y);
            if (i >= usable) {
              noteDamage("a colour index past the palette");
              return std::nullopt;
            }
            const uint8_t* c = palette[i];  // entries past a short 1-bit palette are zero
            if (gray) {
              d[0] = c[0];
            } else {
              d[0] = c[0], d[1] = c[1], d[2] = c[2];
            }
          }
        }
      }
    } else if (h.bpp == 24) {
      auto layout = meshedLayout(w, ht, ColorModel::RGB, false, 8);
      if (!layout) return std::nullopt;
      image.pixels.layout = *layout;
      if (!image.pixels.allocate(false)) return std::nullopt;
      for (uint32_t y = 0; y < ht; ++y) {
        const uint8_t* s = srcRow(y);
        uint8_t* d = image.pixels.row(y);
        for (uint32_t x = 0; x < w; ++x, s += 3, d += 3) {
          d[0] = s[2];
          d[1] = s[1];
          d[2] = s[0];
        }
      }
    } else {  // 16 or 32 bits with masks
      const Channel r(h.masks[0]), g(h.masks[1]), b(h.masks[2]), a(h.masks[3]);
      const int step = h.bpp / 8;
      auto pixelAt = [&](const uint8_t* s) -> uint32_t {
        return step == 2 ? uint32_t(s[0] | s[1] << 8)
                         : uint32_t(s[0] | s[1] << 8 | s[2] << 16 | uint32_t(s[3]) << 24);
      };
      // Alpha counts only if some pixel has any.
      bool alpha = false;
      if (a.mask) {
        for (uint32_t y = 0; y < ht && !alpha; ++y) {
          const uint8_t* s = srcRow(y);
          for (uint32_t x = 0; x < w; ++x, s += step)
            if (pixelAt(s) & a.mask) {
              alpha = true;
              break;
            }
        }
      }
      auto layout = meshedLayout(w, ht, ColorModel::RGB, alpha, 8);
      if (!layout) return std::nullopt;
      image.pixels.layout = *layout;
      if (!image.pixels.allocate(false)) return std::nullopt;
      const int spp = layout->samplesPerPixel;
      for (uint32_t y = 0; y < ht; ++y) {
        const uint8_t* s = srcRow(y);
        uint8_t* d = image.pixels.row(y);
        for (uint32_t x = 0; x < w; ++x, s += step, d += spp) {
          uint32_t px = pixelAt(s);
          d[0] = r(px);
          d[1] = g(px);
          d[2] = b(px);
          if (alpha) d[3] = a(px);
        }
      }
    }
  }

  ImageProperties& p = image.properties;
  if (h.xppm > 0 && h.yppm > 0) {
    p.dpiX = dpiFromPixelsPerMetre(h.xppm);
    p.dpiY = dpiFromPixelsPerMetre(h.yppm);
  }
  if (h.csType == kProfileEmbedded && h.profileSize && fitsMetadataLimit(h.profileSize) &&
      in.has(14 + uint64_t(h.profileOffset), h.profileSize))
    p.iccProfile.assign(in.d + 14 + h.profileOffset, in.d + 14 + h.profileOffset + h.profileSize);
  return image;
}

}  // namespace voq::imageio
