#include "coregraphics/raster/pixel_convert.h"

#include <algorithm>
#include <bit>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cg::raster {
namespace {

uint32_t pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// An AVX2 clone beside the default loop, chosen by an ifunc resolver while the library is
// relocated; ThreadSanitizer's builds keep the default loop (the resolver would run
// before the sanitizer's run time is up), as do clang's, which does not clone templates.
#if defined(__SANITIZE_THREAD__) || defined(__clang__) || !defined(__x86_64__)
#define VOQ_CG_CLONES
#else
#define VOQ_CG_CLONES __attribute__((target_clones("avx2", "default")))
#endif

// read8 with the pixel size and byte offsets known when compiled (-1: no alpha), for
// the layouts images commonly have; the same arithmetic, in loops the compiler widens.
template <int Bpp, int Oa, int Or, int Og, int Ob, bool Premultiply, bool ClampToAlpha>
VOQ_CG_CLONES void read8Fixed(const uint8_t* __restrict px, size_t count,
                              uint32_t* __restrict out) {
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* q = px + i * Bpp;
    uint32_t a = Oa >= 0 ? q[Oa] : 255, r = q[Or], g = q[Og], b = q[Ob];
    if constexpr (Premultiply) {
      r = mul255(r, a);
      g = Og == Or ? r : mul255(g, a);
      b = Ob == Or ? r : mul255(b, a);
    } else if constexpr (ClampToAlpha) {
      r = std::min(r, a);
      g = Og == Or ? r : std::min(g, a);
      b = Ob == Or ? r : std::min(b, a);
    }
    out[i] = pack(a, r, g, b);
  }
}

using Read8 = void (*)(const uint8_t*, size_t, uint32_t*);

template <int Bpp, int Oa, int Or, int Og, int Ob>
Read8 read8Of(bool premultiply, bool clampToAlpha) {
  if (premultiply) return &read8Fixed<Bpp, Oa, Or, Og, Ob, true, false>;
  if (clampToAlpha) return &read8Fixed<Bpp, Oa, Or, Og, Ob, false, true>;
  return &read8Fixed<Bpp, Oa, Or, Og, Ob, false, false>;
}

// Null for layouts without a fixed loop.
Read8 fixedRead8(int bpp, int components, int oa, int orr, int og, int ob, bool premultiply,
                 bool clampToAlpha) {
  if (components == 1) {
    if (bpp == 1 && oa < 0 && orr == 0) return read8Of<1, -1, 0, 0, 0>(false, false);
    if (bpp == 2 && oa == 1 && orr == 0) return read8Of<2, 1, 0, 0, 0>(premultiply, clampToAlpha);
    if (bpp == 2 && oa == 0 && orr == 1) return read8Of<2, 0, 1, 1, 1>(premultiply, clampToAlpha);
    return nullptr;
  }
  if (components != 3) return nullptr;
  if (bpp == 3 && oa < 0 && orr == 0 && og == 1 && ob == 2)
    return read8Of<3, -1, 0, 1, 2>(false, false);
  if (bpp == 3 && oa < 0 && orr == 2 && og == 1 && ob == 0)
    return read8Of<3, -1, 2, 1, 0>(false, false);
  if (bpp == 4 && og == orr + 1 && ob == orr + 2) {
    if (oa == 3 && orr == 0) return read8Of<4, 3, 0, 1, 2>(premultiply, clampToAlpha);
    if (oa == 0 && orr == 1) return read8Of<4, 0, 1, 2, 3>(premultiply, clampToAlpha);
    if (oa < 0 && orr == 0) return read8Of<4, -1, 0, 1, 2>(false, false);
    if (oa < 0 && orr == 1) return read8Of<4, -1, 1, 2, 3>(false, false);
  }
  if (bpp == 4 && og == orr - 1 && ob == orr - 2) {
    if (oa == 3 && orr == 2) return read8Of<4, 3, 2, 1, 0>(premultiply, clampToAlpha);
    if (oa == 0 && orr == 3) return read8Of<4, 0, 3, 2, 1>(premultiply, clampToAlpha);
    if (oa < 0 && orr == 2) return read8Of<4, -1, 2, 1, 0>(false, false);
    if (oa < 0 && orr == 3) return read8Of<4, -1, 3, 2, 1>(false, false);
  }
  return nullptr;
}

void read8(const PixelLayout& p, const uint8_t* row, size_t x, size_t count, uint32_t* out) {
  const int bpp = p.bitsPerPixel / 8;
  const int as = p.alphaSlot();
  const int oa = as >= 0 ? p.byteOfSlot(as) : 0;
  const uint8_t* px = row + x * bpp;
  if (p.colorComponents == 0) {
    for (size_t i = 0; i < count; ++i, px += bpp) out[i] = uint32_t(px[oa]) << 24;
    return;
  }
  const bool premultiply = p.hasAlpha() && !p.premultiplied();
  const bool clampToAlpha = p.hasAlpha() && p.premultiplied();
  {
    const int c0 = p.byteOfSlot(p.colorSlot(0));
    const bool rgb = p.colorComponents == 3;
    if (Read8 fixed = fixedRead8(
            bpp, p.colorComponents, as >= 0 ? oa : -1, c0, rgb ? p.byteOfSlot(p.colorSlot(1)) : c0,
            rgb ? p.byteOfSlot(p.colorSlot(2)) : c0, premultiply, clampToAlpha))
      return fixed(px, count, out);
  }
  if (p.colorComponents == 1) {
    const int og = p.byteOfSlot(p.colorSlot(0));
    for (size_t i = 0; i < count; ++i, px += bpp) {
      uint32_t a = as >= 0 ? px[oa] : 255, g = px[og];
      if (premultiply)
        g = mul255(g, a);
      else if (clampToAlpha)
        g = std::min(g, a);
      out[i] = pack(a, g, g, g);
    }
    return;
  }
  const int orr = p.byteOfSlot(p.colorSlot(0));
  const int og = p.byteOfSlot(p.colorSlot(1));
  const int ob = p.byteOfSlot(p.colorSlot(2));
  for (size_t i = 0; i < count; ++i, px += bpp) {
    uint32_t a = as >= 0 ? px[oa] : 255, r = px[orr], g = px[og], b = px[ob];
    if (premultiply) {
      r = mul255(r, a);
      g = mul255(g, a);
      b = mul255(b, a);
    } else if (clampToAlpha) {
      r = std::min(r, a);
      g = std::min(g, a);
      b = std::min(b, a);
    }
    out[i] = pack(a, r, g, b);
  }
}

uint32_t to8(uint32_t v16) { return (v16 * 255 + 32767) / 65535; }
uint32_t mul65535(uint32_t a, uint32_t b) { return uint32_t((uint64_t(a) * b + 32767) / 65535); }

// read16 for components stored in slot order (colour, then alpha last or first) with
// both bytes of a slot in one of the two orders, known when compiled: the same
// arithmetic as the general loop.
template <int Slots, int Colors, int AlphaSlot, bool Little>
VOQ_CG_CLONES void read16Fixed(const uint8_t* __restrict px, size_t count, bool premultiply,
                               uint32_t* __restrict out) {
  constexpr int bpp = Slots * 2, base = AlphaSlot == 0 ? 1 : 0;
  auto value = [](const uint8_t* q, int slot) -> uint32_t {
    return Little ? (uint32_t(q[2 * slot + 1]) << 8) | q[2 * slot]
                  : (uint32_t(q[2 * slot]) << 8) | q[2 * slot + 1];
  };
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* q = px + i * bpp;
    const uint32_t a = AlphaSlot >= 0 ? value(q, AlphaSlot) : 65535;
    uint32_t c[3];
    for (int k = 0; k < 3; ++k) c[k] = value(q, base + (Colors == 1 ? 0 : k));
    for (uint32_t& v : c) v = premultiply ? mul65535(v, a) : std::min(v, a);
    out[i] = pack(to8(a), to8(c[0]), to8(c[1]), to8(c[2]));
  }
}

using Read16 = void (*)(const uint8_t*, size_t, bool, uint32_t*);

template <int Slots, int Colors, int AlphaSlot>
Read16 read16Of(bool little) {
  return little ? &read16Fixed<Slots, Colors, AlphaSlot, true>
                : &read16Fixed<Slots, Colors, AlphaSlot, false>;
}

Read16 fixedRead16(const PixelLayout& p) {
  if (p.colorComponents != 1 && p.colorComponents != 3) return nullptr;
  const int slots = p.slots(), as = p.alphaSlot();
  if (p.skipSlot() >= 0 || slots != p.colorComponents + (as >= 0 ? 1 : 0)) return nullptr;
  if (as > 0 && as != slots - 1) return nullptr;
  const int base = as == 0 ? 1 : 0;
  for (int k = 0; k < p.colorComponents; ++k)
    if (p.colorSlot(k) != base + k) return nullptr;
  // Both bytes of every slot in the same order, big- or little-endian.
  const bool little = p.physicalByte(0) == 1;
  for (int s = 0; s < slots; ++s)
    if (p.physicalByte(2 * s) != 2 * s + (little ? 1 : 0) ||
        p.physicalByte(2 * s + 1) != 2 * s + (little ? 0 : 1))
      return nullptr;
  const bool last = as == slots - 1;
  switch (slots * 10 + p.colorComponents) {
    case 11:
      return read16Of<1, 1, -1>(little);
    case 21:
      return last ? read16Of<2, 1, 1>(little) : read16Of<2, 1, 0>(little);
    case 33:
      return read16Of<3, 3, -1>(little);
    case 43:
      return last ? read16Of<4, 3, 3>(little) : read16Of<4, 3, 0>(little);
    default:
      return nullptr;
  }
}

void read16(const PixelLayout& p, const uint8_t* row, size_t x, size_t count, uint32_t* out) {
  const int bpp = p.bitsPerPixel / 8;
  if (Read16 fixed = fixedRead16(p))
    return fixed(row + x * bpp, count, p.hasAlpha() && !p.premultiplied(), out);
  int hi[4], lo[4];
  for (int s = 0; s < p.slots(); ++s) {
    hi[s] = p.physicalByte(2 * s);
    lo[s] = p.physicalByte(2 * s + 1);
  }
  auto value = [&](const uint8_t* px, int slot) {
    return (uint32_t(px[hi[slot]]) << 8) | px[lo[slot]];
  };
  const int as = p.alphaSlot();
  const bool premultiply = p.hasAlpha() && !p.premultiplied();
  const uint8_t* px = row + x * bpp;
  for (size_t i = 0; i < count; ++i, px += bpp) {
    uint32_t a = as >= 0 ? value(px, as) : 65535;
    uint32_t c[3] = {0, 0, 0};
    if (p.colorComponents == 1) {
      c[0] = c[1] = c[2] = value(px, p.colorSlot(0));
    } else if (p.colorComponents == 3) {
      for (int k = 0; k < 3; ++k) c[k] = value(px, p.colorSlot(k));
    }
    for (uint32_t& v : c) v = premultiply ? mul65535(v, a) : std::min(v, a);
    out[i] = pack(to8(a), to8(c[0]), to8(c[1]), to8(c[2]));
  }
}

// Any layout, one component at a time in floating point.
void readGeneric(const PixelLayout& p, const uint8_t* row, size_t x, size_t count, uint32_t* out,
                 const CGFloat* decode) {
  const int bpc = p.bitsPerComponent;
  const double maxValue = bpc < 32 ? double((1u << bpc) - 1) : 1.0;
  auto component = [&](size_t pixel, int slot) -> double {
    if (bpc < 8) {
      size_t bit = pixel * size_t(p.bitsPerPixel) + size_t(slot) * bpc;
      uint32_t v = (row[bit / 8] >> (8 - bpc - int(bit % 8))) & ((1u << bpc) - 1);
      return v / maxValue;
    }
    const uint8_t* px = row + pixel * size_t(p.bitsPerPixel / 8);
    int bytes = bpc / 8;
    uint32_t v = 0;
    for (int j = 0; j < bytes; ++j) v = (v << 8) | px[p.physicalByte(slot * bytes + j)];
    if (p.floatComponents) {
      float f = std::bit_cast<float>(v);
      return std::isnan(f) ? 0.0 : std::clamp(double(f), 0.0, 1.0);
    }
    return v / maxValue;
  };
  const int as = p.alphaSlot();
  for (size_t i = 0; i < count; ++i) {
    size_t pixel = x + i;
    double a = as >= 0 ? component(pixel, as) : 1.0;
    double c[4] = {0, 0, 0, 0};
    for (int k = 0; k < p.colorComponents; ++k) {
      c[k] = component(pixel, p.colorSlot(k));
      if (decode)
        c[k] = std::clamp(decode[2 * k] + c[k] * (double(decode[2 * k + 1]) - decode[2 * k]), 0.0,
                          1.0);
    }
    // Work on straight colour, then premultiply once.
    if (p.hasAlpha() && p.premultiplied() && p.colorComponents) {
      for (int k = 0; k < p.colorComponents; ++k) c[k] = a > 0 ? std::min(c[k] / a, 1.0) : 0.0;
    }
    double r = 0, g = 0, b = 0;
    switch (p.colorComponents) {
      case 1:
        r = g = b = c[0];
        break;
      case 3:
        r = c[0];
        g = c[1];
        b = c[2];
        break;
      case 4: {
        double k = 1 - c[3];
        r = (1 - c[0]) * k;
        g = (1 - c[1]) * k;
        b = (1 - c[2]) * k;
        break;
      }
      default:
        break;
    }
    auto q = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    out[i] = pack(q(a), q(r * a), q(g * a), q(b * a));
  }
}

template <int kAlphaByte>
void premultiply4(const uint8_t* in, size_t count, uint8_t* out) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i bias = _mm_set1_epi16(128);
  // The alpha lane multiplies by 255, which leaves alpha as it is.
  const __m128i keepAlpha = kAlphaByte == 3 ? _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0)
                                            : _mm_set_epi16(0, 0, 0, 255, 0, 0, 0, 255);
  const __m128i colour = kAlphaByte == 3 ? _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1)
                                         : _mm_set_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
  constexpr int kBroadcast = kAlphaByte == 3 ? 0xFF : 0x00;
  auto half = [&](__m128i v) {
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, kBroadcast), kBroadcast);
    a = _mm_or_si128(_mm_and_si128(a, colour), keepAlpha);
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(v, a), bias);
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  };
  for (; i + 4 <= count; i += 4) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * i));
    __m128i lo = half(_mm_unpacklo_epi8(v, zero));
    __m128i hi = half(_mm_unpackhi_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < count; ++i) {
    const uint8_t* p = in + 4 * i;
    uint8_t* o = out + 4 * i;
    const uint32_t a = p[kAlphaByte];
    for (int k = 0; k < 4; ++k) o[k] = k == kAlphaByte ? uint8_t(a) : uint8_t(mul255(p[k], a));
  }
}

}  // namespace

pixman_format_code_t premultiplyRow(const PixelLayout& p, const uint8_t* in, size_t count,
                                    uint8_t* out) {
  if (p.bitsPerComponent != 8 || p.slots() != 4 || p.model != kCGColorSpaceModelRGB ||
      p.floatComponents || (p.alphaInfo != kCGImageAlphaLast && p.alphaInfo != kCGImageAlphaFirst))
    return pixman_format_code_t(0);
  PixelLayout twin = p;
  twin.alphaInfo = p.alphaInfo == kCGImageAlphaLast ? kCGImageAlphaPremultipliedLast
                                                    : kCGImageAlphaPremultipliedFirst;
  const pixman_format_code_t format = pixmanFormatOf(twin);
  if (!format) return format;
  if (p.byteOfSlot(p.alphaSlot()) == 3)
    premultiply4<3>(in, count, out);
  else
    premultiply4<0>(in, count, out);
  return format;
}

void readRow(const PixelLayout& p, const uint8_t* row, size_t x, size_t count, uint32_t* out,
             const CGFloat* decode) {
  if (!decode && p.model != kCGColorSpaceModelCMYK && !p.floatComponents) {
    if (p.bitsPerComponent == 8) return read8(p, row, x, count, out);
    if (p.bitsPerComponent == 16) return read16(p, row, x, count, out);
  }
  readGeneric(p, row, x, count, out, decode);
}

void writeGrayRow(const uint32_t* words, size_t count, uint8_t* out) {
  for (size_t i = 0; i < count; ++i) {
    uint32_t w = words[i];
    uint32_t r = (w >> 16) & 0xFF, g = (w >> 8) & 0xFF, b = w & 0xFF;
    out[i] = uint8_t((r * 77 + g * 150 + b * 29 + 128) >> 8);
  }
}

}  // namespace cg::raster
