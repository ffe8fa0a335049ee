/*
 * Changes pixel buffers from one layout to another row by row, and reads or writes single samples.
 * convertPixels tries three routes in order: a plain row copy when the samples already match, a
 * direct row loop when directRowConverter offers one, and otherwise readWideRow, convertWideRow,
 * optional flattening and writeWideRow. Because the last route meets in 16-bit samples with
 * unpremultiplied alpha, neither end needs to know the other's layout. LayoutView skips even the
 * copy when the source already fits.
 */
#include "imageio/pixel_convert.h"

#include <algorithm>
#include <cstring>

#include "imageio/row_convert.h"

namespace voq::imageio {
namespace {

// For 1, 2, 4, 8 and 16 bits this maximum divides 65535 evenly, which gives to16 the factors
// 65535, 21845, 4369, 257 and 1.
constexpr uint32_t maxOf(int bits) { return bits >= 16 ? 65535u : (1u << bits) - 1; }

// Sample values scale to 16 bits by an integer factor for every depth we store.
inline uint32_t to16(uint32_t v, int bits) { return v * (65535u / maxOf(bits)); }
// Adding 32767 rounds to the nearest value, so to16 is undone exactly: a 4-bit 9 widens to 39321,
// and (39321 * 15 + 32767) / 65535 is 9 again.
inline uint32_t from16(uint32_t v, int bits) {
  if (bits == 16) return v;
  if (bits == 8) return (v * 255u + 32767u) / 65535u;
  uint32_t m = maxOf(bits);
  return (v * m + 32767u) / 65535u;
}

// Samples are packed most significant bit first, as in every format we read.
inline uint32_t getBits(const uint8_t* row, size_t bit, int bits) {
  const uint8_t* p = row + (bit >> 3);
  if (bits == 8) return *p;
  // Samples of 8 and 16 bits must start on a byte boundary, as the low three bits of the offset
  // are ignored for them; memcpy allows an address that is not aligned for uint16_t.
  if (bits == 16) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
  }
  unsigned shift = static_cast<unsigned>(bit & 7);
  if (shift + bits <= 8) return (*p >> (8 - shift - bits)) & maxOf(bits);
  // A small sample straddles two bytes only when the pixel stride puts it there: 4 bits at offset
  // 6 need a right shift of 16 - 6 - 4 = 6. p[1] is touched in this case alone, so a sample that
  // ends within the last byte reads nothing beyond it.
  uint32_t two = (uint32_t(p[0]) << 8) | p[1];
  return (two >> (16 - shift - bits)) & maxOf(bits);
}

// Below 8 bits this replaces just the sample's own bits and keeps its neighbours in the same byte,
// so the row must already hold defined bytes.
inline void putBits(uint8_t* row, size_t bit, int bits, uint32_t v) {
  uint8_t* p = row + (bit >> 3);
  if (bits == 8) {
    *p = static_cast<uint8_t>(v);
    return;
  }
  if (bits == 16) {
    uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(p, &w, 2);
    return;
  }
  unsigned shift = static_cast<unsigned>(bit & 7);
  uint32_t m = maxOf(bits);
  if (shift + bits <= 8) {
    unsigned s = 8 - shift - bits;
    *p = static_cast<uint8_t>((*p & ~(m << s)) | ((v & m) << s));
    return;
  }
  unsigned s = 16 - shift - bits;
  uint32_t two = (uint32_t(p[0]) << 8) | p[1];
  two = (two & ~(m << s)) | ((v & m) << s);
  p[0] = static_cast<uint8_t>(two >> 8);
  p[1] = static_cast<uint8_t>(two);
}

// Divides with rounding: c = 20000 under a = 40000 gives 32768, which premultiply turns back into
// 20000. The largest numerator still fits in 32 bits, and min caps a colour stored larger than its
// alpha.
inline uint16_t unpremultiply(uint32_t c, uint32_t a) {
  if (a == 0) return 0;
  if (a == 65535) return static_cast<uint16_t>(c);
  return static_cast<uint16_t>(std::min<uint32_t>(65535u, (c * 65535u + a / 2) / a));
}
inline uint32_t premultiply(uint32_t c, uint32_t a) { return (c * a + 32767u) / 65535u; }

}  // namespace

void readWideRow(const PixelBuffer& src, uint32_t y, uint16_t* out) {
  const PixelLayout& l = src.layout;
  const int cs = l.colorSamples();
  const int wc = cs + 1;
  const int bps = l.bitsPerSample;
  const int alphaIndex = l.alphaFirst ? 0 : cs;
  const int colorBase = (l.hasAlpha && l.alphaFirst) ? 1 : 0;
  const uint32_t w = l.width;

  // The step comes from bitsPerPixel, not the sample count, so padding bytes inside a pixel are
  // skipped, as with RGB in 32 bits. Multiplying by 257 is to16 for 8 bits.
  if (!l.planar && bps == 8 && l.bitsPerPixel % 8 == 0) {
    const uint8_t* p = src.row(y);
    const size_t step = l.bitsPerPixel / 8;
    for (uint32_t x = 0; x < w; ++x, p += step) {
      uint16_t* o = out + x * wc;
      for (int c = 0; c < cs; ++c) o[c] = static_cast<uint16_t>(p[colorBase + c] * 257u);
      o[cs] = l.hasAlpha ? static_cast<uint16_t>(p[alphaIndex] * 257u) : 65535;
    }
  } else {
    for (uint32_t x = 0; x < w; ++x) {
      uint16_t* o = out + x * wc;
      auto sample = [&](int s) -> uint32_t {
        if (l.planar) return to16(getBits(src.row(y, s), size_t(x) * bps, bps), bps);
        return to16(getBits(src.row(y), size_t(x) * l.bitsPerPixel + size_t(s) * bps, bps), bps);
      };
      for (int c = 0; c < cs; ++c) o[c] = static_cast<uint16_t>(sample(colorBase + c));
      // Planar alpha is always the last plane.
      o[cs] = l.hasAlpha ? static_cast<uint16_t>(sample(l.planar ? cs : alphaIndex)) : 65535;
    }
  }
  // Runs after widening, so the division works on 16-bit values. Opaque pixels are unchanged by it
  // and skipped; fully transparent ones come out with zero colour.
  if (l.hasAlpha && l.premultiplied) {
    for (uint32_t x = 0; x < w; ++x) {
      uint16_t* o = out + x * wc;
      if (o[cs] == 65535) continue;
      for (int c = 0; c < cs; ++c) o[c] = unpremultiply(o[c], o[cs]);
    }
  }
}

void writeWideRow(PixelBuffer& dst, uint32_t y, const uint16_t* in) {
  const PixelLayout& l = dst.layout;
  const int cs = l.colorSamples();
  const int wc = cs + 1;
  const int bps = l.bitsPerSample;
  const int alphaIndex = l.alphaFirst ? 0 : cs;
  const int colorBase = (l.hasAlpha && l.alphaFirst) ? 1 : 0;
  const bool premul = l.hasAlpha && l.premultiplied;
  const uint32_t w = l.width;

  // Premultiplies at 16 bits, before from16 reduces the depth, so that rounding to the stored
  // depth comes last. Alpha itself is written unscaled.
  auto colour = [&](const uint16_t* px, int c) -> uint32_t {
    return premul ? premultiply(px[c], px[cs]) : px[c];
  };
  if (!l.planar && bps == 8 && l.bitsPerPixel % 8 == 0) {
    uint8_t* p = dst.row(y);
    const size_t step = l.bitsPerPixel / 8;
    for (uint32_t x = 0; x < w; ++x, p += step) {
      const uint16_t* px = in + x * wc;
      for (int c = 0; c < cs; ++c)
        p[colorBase + c] = static_cast<uint8_t>(from16(colour(px, c), 8));
      if (l.hasAlpha) p[alphaIndex] = static_cast<uint8_t>(from16(px[cs], 8));
    }
    return;
  }
  for (uint32_t x = 0; x < w; ++x) {
    const uint16_t* px = in + x * wc;
    auto put = [&](int s, uint32_t v) {
      if (l.planar)
        putBits(dst.row(y, s), size_t(x) * bps, bps, from16(v, bps));
      else
        putBits(dst.row(y), size_t(x) * l.bitsPerPixel + size_t(s) * bps, bps, from16(v, bps));
    };
    for (int c = 0; c < cs; ++c) put(colorBase + c, colour(px, c));
    if (l.hasAlpha) put(l.planar ? cs : alphaIndex, px[cs]);
  }
}

void convertWideRow(const uint16_t* in, ColorModel from, uint16_t* out, ColorModel to,
                    uint32_t width) {
  const int wi = wideChannels(from), wo = wideChannels(to);
  // memmove lets in and out be the same row when the model does not change.
  if (from == to) {
    std::memmove(out, in, size_t(width) * wi * sizeof(uint16_t));
    return;
  }
  for (uint32_t x = 0; x < width; ++x) {
    const uint16_t* i = in + x * wi;
    uint16_t* o = out + x * wo;
    uint32_t r, g, b;
    switch (from) {
      case ColorModel::Gray:
        r = g = b = i[0];
        break;
      case ColorModel::RGB:
        r = i[0];
        g = i[1];
        b = i[2];
        break;
      default: {
        // Each ink and black multiply as remaining light: cyan and black both at 13107 (a fifth)
        // leave 52428 * 52428 / 65535 = 41942 of red.
        uint32_t k = 65535u - i[3];
        r = (65535u - i[0]) * k / 65535u;
        g = (65535u - i[1]) * k / 65535u;
        b = (65535u - i[2]) * k / 65535u;
      }
    }
    uint16_t alpha = i[wi - 1];
    switch (to) {
      // With full white the weighted sum plus rounding is 4294934528, just inside 32 bits, and
      // shifts down to 65535.
      case ColorModel::Gray:
        // Rec. 601 luma with weights summing to 65536.
        o[0] = from == ColorModel::RGB || from == ColorModel::CMYK
                   ? static_cast<uint16_t>((r * 19595u + g * 38470u + b * 7471u + 32768u) >> 16)
                   : static_cast<uint16_t>(r);
        break;
      case ColorModel::RGB:
        o[0] = static_cast<uint16_t>(r);
        o[1] = static_cast<uint16_t>(g);
        o[2] = static_cast<uint16_t>(b);
        break;
      default: {
        // Black takes all the darkness the three colours share, and the other inks are relative to
        // the brightest one: RGB 40000, 20000, 0 gives black 25535, cyan 0, magenta 32768 and
        // yellow 65535.
        uint32_t mx = std::max({r, g, b});
        o[3] = static_cast<uint16_t>(65535u - mx);
        // Pure black is black ink alone; this case also keeps mx from being a zero divisor below.
        if (mx == 0) {
          o[0] = o[1] = o[2] = 0;
        } else {
          o[0] = static_cast<uint16_t>(((mx - r) * 65535u + mx / 2) / mx);
          o[1] = static_cast<uint16_t>(((mx - g) * 65535u + mx / 2) / mx);
          o[2] = static_cast<uint16_t>(((mx - b) * 65535u + mx / 2) / mx);
        }
      }
    }
    o[wo - 1] = alpha;
  }
}

void flattenWideRowOnWhite(uint16_t* row, ColorModel model, uint32_t width) {
  const int cs = colorSamplesOf(model), wc = cs + 1;
  const bool inkModel = model == ColorModel::CMYK;  // white is no ink
  for (uint32_t x = 0; x < width; ++x) {
    uint16_t* p = row + x * wc;
    uint32_t a = p[cs];
    if (a == 65535) continue;
    for (int c = 0; c < cs; ++c) {
      // The scaled colour is at most a, so adding the white share 65535 - a cannot overflow: black
      // at alpha 16384 becomes 49151. For CMYK, scaling the ink is enough, since white adds none.
      uint32_t v = premultiply(p[c], a);
      p[c] = static_cast<uint16_t>(inkModel ? v : v + (65535u - a));
    }
    p[cs] = 65535;
  }
}

bool sameSampleLayout(const PixelLayout& a, const PixelLayout& b) {
  if (a.width != b.width || a.height != b.height || a.bitsPerSample != b.bitsPerSample ||
      a.samplesPerPixel != b.samplesPerPixel || a.model != b.model || a.hasAlpha != b.hasAlpha ||
      a.planar != b.planar)
    return false;
  // Padding between meshed pixels moves the samples, so the stride must match too; planar data
  // does not use it.
  if (!a.planar && a.bitsPerPixel != b.bitsPerPixel) return false;
  // Alpha's position and premultiplication count only when there is alpha, so stale flags on an
  // opaque layout do not force a conversion.
  if (a.hasAlpha && (a.alphaFirst != b.alphaFirst || a.premultiplied != b.premultiplied))
    return false;
  return true;
}

std::optional<PixelBuffer> convertPixels(const PixelBuffer& src, const PixelLayout& target,
                                         ConvertOptions options) {
  PixelBuffer dst;
  dst.layout = target;
  if (src.layout.width != target.width || src.layout.height != target.height) return std::nullopt;
  const uint32_t w = target.width;
  const bool flatten = options.flattenOnWhite && src.layout.hasAlpha && !target.hasAlpha;
  // Rows written whole need no zeroed buffer: only the padding after their pixels is
  // cleared, so that the bytes are those of a fresh buffer.
  auto clearPadding = [&](uint8_t* row, size_t written) {
    if (written < target.bytesPerRow) std::memset(row + written, 0, target.bytesPerRow - written);
  };
  if (sameSampleLayout(src.layout, target)) {
    if (!dst.allocate(false)) return std::nullopt;
    // The two row lengths may differ, as sameSampleLayout ignores them; copying the shorter keeps
    // both the read and the write inside their rows.
    size_t rowBytes = std::min(src.layout.bytesPerRow, target.bytesPerRow);
    for (int p = 0; p < target.planes(); ++p)
      for (uint32_t y = 0; y < target.height; ++y) {
        std::memcpy(dst.row(y, p), src.row(y, p), rowBytes);
        clearPadding(dst.row(y, p), rowBytes);
      }
    return dst;
  }
  if (RowConverter direct = directRowConverter(src.layout, target, flatten)) {
    if (!dst.allocate(false)) return std::nullopt;
    const size_t written = pixelBytesOfRow(target);
    for (uint32_t y = 0; y < target.height; ++y) {
      direct(src.row(y), dst.row(y), w);
      clearPadding(dst.row(y), written);
    }
    return dst;
  }
  // This route needs zeroed memory: putBits merges into bytes already there, and writeWideRow
  // leaves padding within and after the pixels untouched.
  if (!dst.allocate(true)) return std::nullopt;
  std::vector<uint16_t> in(size_t(w) * wideChannels(src.layout.model));
  std::vector<uint16_t> out(size_t(w) * wideChannels(target.model));
  for (uint32_t y = 0; y < target.height; ++y) {
    readWideRow(src, y, in.data());
    convertWideRow(in.data(), src.layout.model, out.data(), target.model, w);
    // Flattening follows the model change, so white is judged in the target's model. Without it,
    // writeWideRow drops the alpha and keeps the colour as it is.
    if (flatten) flattenWideRowOnWhite(out.data(), target.model, w);
    writeWideRow(dst, y, out.data());
  }
  return dst;
}

bool isFullyOpaque(const PixelBuffer& src) {
  const PixelLayout& l = src.layout;
  if (!l.hasAlpha) return true;
  const int cs = l.colorSamples();
  if (!l.planar && l.bitsPerSample == 8 && l.bitsPerPixel % 8 == 0) {
    const size_t step = l.bitsPerPixel / 8;
    const int ai = l.alphaFirst ? 0 : cs;
    for (uint32_t y = 0; y < l.height; ++y) {
      const uint8_t* p = src.row(y) + ai;
      for (uint32_t x = 0; x < l.width; ++x, p += step)
        if (*p != 255) return false;
    }
    return true;
  }
  std::vector<uint16_t> row(size_t(l.width) * (cs + 1));
  for (uint32_t y = 0; y < l.height; ++y) {
    // Full alpha widens to exactly 65535 at every stored depth (4-bit 15 * 4369), so one
    // comparison serves them all, and unpremultiplying leaves alpha alone.
    readWideRow(src, y, row.data());
    for (uint32_t x = 0; x < l.width; ++x)
      if (row[x * (cs + 1) + cs] != 65535) return false;
  }
  return true;
}

// Returns the raw stored value, neither scaled nor unpremultiplied. Coordinates and sample index
// are not checked, so the caller must keep them within the layout.
uint32_t readSample(const PixelBuffer& px, uint32_t x, uint32_t y, int sample) {
  const PixelLayout& l = px.layout;
  if (l.planar) return getBits(px.row(y, sample), size_t(x) * l.bitsPerSample, l.bitsPerSample);
  return getBits(px.row(y), size_t(x) * l.bitsPerPixel + size_t(sample) * l.bitsPerSample,
                 l.bitsPerSample);
}

void writeSample(PixelBuffer& px, uint32_t x, uint32_t y, int sample, uint32_t value) {
  const PixelLayout& l = px.layout;
  // Values too large for the depth lose their high bits instead of being clamped: 17 written to a
  // 4-bit sample stores 1.
  value &= maxOf(l.bitsPerSample);
  if (l.planar)
    putBits(px.row(y, sample), size_t(x) * l.bitsPerSample, l.bitsPerSample, value);
  else
    putBits(px.row(y), size_t(x) * l.bitsPerPixel + size_t(sample) * l.bitsPerSample,
            l.bitsPerSample, value);
}

LayoutView::LayoutView(const PixelBuffer& src, const PixelLayout& wanted, ConvertOptions options) {
  if (sameSampleLayout(src.layout, wanted)) {
    // The view only points at src here, so src must outlive it. Its bytesPerRow may differ from
    // the wanted one, so rows are to be reached through the buffer's own layout.
    buffer_ = &src;
    return;
  }
  converted_ = convertPixels(src, wanted, options);
  // buffer_ points into this object's own converted_, so the view must be used where it was built.
  // After a failed conversion it stays null, and ok() must be checked before buffer().
  if (converted_) buffer_ = &*converted_;
}

}  // namespace voq::imageio
