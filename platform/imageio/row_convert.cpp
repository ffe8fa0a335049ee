#include "imageio/row_convert.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace voq::imageio {
namespace {

// An AVX2 clone beside the default loop, chosen by an ifunc resolver while the library is
// relocated. Under ThreadSanitizer that resolver runs before the sanitizer's run time is
// up, so that build keeps the default (SSE2) loop only; clang does not clone function
// templates.
#if defined(__SANITIZE_THREAD__) || defined(__clang__) || !defined(__x86_64__)
#define VOQ_ROW_CLONES
#else
#define VOQ_ROW_CLONES __attribute__((target_clones("avx2", "default")))
#endif

// A pixel of byte samples: colour samples (1 or 3), bytes per pixel, and where alpha is
// (-1: none). Colour follows a leading alpha, else starts the pixel.
struct Shape {
  int colors, step, alpha;
  constexpr int colorBase() const { return alpha == 0 ? 1 : 0; }
};

constexpr std::array<Shape, 8> kShapes{{
    {1, 1, -1},  // grey
    {1, 2, -1},  // grey and a padding byte
    {1, 2, 0},   // alpha grey
    {1, 2, 1},   // grey alpha
    {3, 3, -1},  // RGB
    {3, 4, -1},  // RGB and a padding byte
    {3, 4, 0},   // ARGB
    {3, 4, 3},   // RGBA
}};

int shapeIndex(const PixelLayout& l) {
  if (l.planar || l.bitsPerSample != 8 || l.model == ColorModel::CMYK) return -1;
  if (l.bitsPerPixel % 8 != 0) return -1;
  const int cs = l.colorSamples(), step = l.bitsPerPixel / 8;
  const int alpha = l.hasAlpha ? (l.alphaFirst ? 0 : cs) : -1;
  for (size_t i = 0; i < kShapes.size(); ++i)
    if (kShapes[i].colors == cs && kShapes[i].step == step && kShapes[i].alpha == alpha)
      return int(i);
  return -1;
}

// What happens to each colour sample c of alpha a. The integer forms are those the
// 16-bit path rounds to, checked for every (c, a).
enum class Op {
  Copy,             // colour as it is (alpha absent, kept or dropped)
  Premultiply,      // straight -> premultiplied
  Unpremultiply,    // premultiplied -> straight (kept or dropped alpha)
  Clamp,            // premultiplied -> premultiplied: colour at most alpha
  FlattenStraight,  // straight -> onto white, no alpha
  FlattenPremultiplied,
};

inline uint32_t mul255(uint32_t a, uint32_t b) {
  uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// (min(c, a) * 510 + a) / (2a), the 16-bit path's unpremultiplication rounded to bytes.
struct UnpremultiplyTable {
  std::array<uint8_t, 256 * 256> v;
  UnpremultiplyTable() {
    for (uint32_t a = 0; a < 256; ++a)
      for (uint32_t c = 0; c < 256; ++c)
        v[a * 256 + c] = a == 0 ? 0 : uint8_t((std::min(c, a) * 510 + a) / (2 * a));
  }
};
const UnpremultiplyTable kUnpremultiply;

template <Op op>
inline uint32_t apply(uint32_t c, uint32_t a) {
  if constexpr (op == Op::Copy) return c;
  if constexpr (op == Op::Premultiply) return mul255(c, a);
  if constexpr (op == Op::Unpremultiply) return kUnpremultiply.v[a * 256 + c];
  if constexpr (op == Op::Clamp) return std::min(c, a);
  if constexpr (op == Op::FlattenStraight) return mul255(c, a) + 255 - a;
  if constexpr (op == Op::FlattenPremultiplied) return std::min(c, a) + 255 - a;
  return c;
}

// Rec. 601 luma with weights summing to 65536, as the 16-bit path computes it.
inline uint32_t luma(uint32_t r, uint32_t g, uint32_t b) {
  return (r * 19595u + g * 38470u + b * 7471u + 32768u) >> 16;
}

template <int S, int D, Op op>
VOQ_ROW_CLONES void convertRow(const uint8_t* __restrict in, uint8_t* __restrict out,
                               size_t width) {
  constexpr Shape s = kShapes[S], d = kShapes[D];
  constexpr int sb = s.colorBase(), db = d.colorBase();
  for (size_t x = 0; x < width; ++x) {
    const uint8_t* p = in + x * s.step;
    uint8_t* o = out + x * d.step;
    const uint32_t a = s.alpha >= 0 ? p[s.alpha] : 255;
    if constexpr (s.colors == 3 && d.colors == 1) {
      o[db] = uint8_t(luma(p[sb], p[sb + 1], p[sb + 2]));
    } else {
      for (int k = 0; k < d.colors; ++k)
        o[db + k] = uint8_t(apply<op>(p[sb + (s.colors == 1 ? 0 : k)], a));
    }
    if constexpr (d.alpha >= 0) o[d.alpha] = uint8_t(a);
    // Padding bytes are zero, as in a fresh buffer.
    if constexpr (d.step > d.colors + (d.alpha >= 0 ? 1 : 0)) o[d.step - 1] = 0;
  }
}

// Bytes to 16-bit samples in the machine's order (v * 257) and back
// ((v * 255 + 32767) / 65535, exactly). Samples are copied in and out, as rows of
// borrowed memory need not be aligned.
VOQ_ROW_CLONES void widenSamples(const uint8_t* __restrict in, uint8_t* __restrict out, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const uint16_t v = uint16_t(in[i] * 257u);
    std::memcpy(out + 2 * i, &v, 2);
  }
}
VOQ_ROW_CLONES void narrowSamples(const uint8_t* __restrict in, uint8_t* __restrict out, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    uint16_t v;
    std::memcpy(&v, in + 2 * i, 2);
    const uint32_t t = uint32_t(v) + 128;
    out[i] = uint8_t((t - (t >> 8)) >> 8);
  }
}

template <int Samples>
void widenRow(const uint8_t* in, uint8_t* out, size_t width) {
  widenSamples(in, out, width * Samples);
}
template <int Samples>
void narrowRow(const uint8_t* in, uint8_t* out, size_t width) {
  narrowSamples(in, out, width * Samples);
}

template <int Samples>
RowConverter depthConverter(bool widening) {
  return widening ? &widenRow<Samples> : &narrowRow<Samples>;
}

// The same samples at 8 and 16 bits, neither premultiplied (premultiplied 16-bit colour
// is not 257 times the byte's).
RowConverter depthChange(const PixelLayout& s, const PixelLayout& d) {
  if (s.planar || d.planar || s.model != d.model || s.hasAlpha != d.hasAlpha) return nullptr;
  if (s.hasAlpha && (s.alphaFirst != d.alphaFirst || s.premultiplied || d.premultiplied))
    return nullptr;
  const bool widening = s.bitsPerSample == 8 && d.bitsPerSample == 16;
  if (!widening && !(s.bitsPerSample == 16 && d.bitsPerSample == 8)) return nullptr;
  if (s.bitsPerPixel != s.bitsPerSample * s.samplesPerPixel ||
      d.bitsPerPixel != d.bitsPerSample * d.samplesPerPixel ||
      s.samplesPerPixel != d.samplesPerPixel)
    return nullptr;
  switch (s.samplesPerPixel) {
    case 1:
      return depthConverter<1>(widening);
    case 2:
      return depthConverter<2>(widening);
    case 3:
      return depthConverter<3>(widening);
    case 4:
      return depthConverter<4>(widening);
    case 5:
      return depthConverter<5>(widening);
    default:
      return nullptr;
  }
}

#if defined(__SSE2__)
// 4-byte pixels with alpha at byte A (0 or 3), premultiplied or unpremultiplied in place
// of the scalar loop, 4 pixels at a time; runs of opaque pixels are copied.
template <int A>
__m128i alphaMask() {
  return A == 3 ? _mm_set1_epi32(int(0xFF000000u)) : _mm_set1_epi32(0xFF);
}

template <int A>
void premultiply4(const uint8_t* __restrict in, uint8_t* __restrict out, size_t width) {
  size_t x = 0;
  const __m128i zero = _mm_setzero_si128(), bias = _mm_set1_epi16(128);
  // The alpha lane multiplies by 255, which (with the rounding) leaves it as it is.
  const __m128i keepAlpha = A == 3 ? _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0)
                                   : _mm_set_epi16(0, 0, 0, 255, 0, 0, 0, 255);
  const __m128i colour = A == 3 ? _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1)
                                : _mm_set_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
  constexpr int broadcast = A == 3 ? 0xFF : 0x00;
  auto half = [&](__m128i v) {
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, broadcast), broadcast);
    a = _mm_or_si128(_mm_and_si128(a, colour), keepAlpha);
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(v, a), bias);
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  };
  const __m128i opaque = alphaMask<A>();
  for (; x + 4 <= width; x += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * x));
    __m128i r = v;
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, opaque), opaque)) != 0xFFFF)
      r = _mm_packus_epi16(half(_mm_unpacklo_epi8(v, zero)), half(_mm_unpackhi_epi8(v, zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), r);
  }
  if (x < width)
    convertRow<A == 3 ? 7 : 6, A == 3 ? 7 : 6, Op::Premultiply>(in + 4 * x, out + 4 * x, width - x);
}

// Unpremultiplies 4 pixels (A: alpha byte) to straight colour with alpha at byte B. The
// quotient (min(c, a) * 510 + a) / (2a) is exact in floats: numerator and denominator are
// below 2^17, a product with the rounded reciprocal is within 6e-5 of it, and a true
// quotient that is no integer lies at least 1/510 below the next one, so adding 2^-10
// before truncating gives its floor.
template <int A, int B>
void unpremultiply4(const uint8_t* __restrict in, uint8_t* __restrict out, size_t width) {
  size_t x = 0;
  const __m128i zero = _mm_setzero_si128(), opaque = alphaMask<A>();
  const __m128 k510 = _mm_set1_ps(510.0f), one = _mm_set1_ps(1.0f), eps = _mm_set1_ps(1.0f / 1024);
  const __m128i alphaLane = _mm_set_epi32(A == 3 ? -1 : 0, 0, 0, A == 3 ? 0 : -1);
  constexpr int lane = A == 3 ? 3 : 0;
  constexpr int spread = lane * 0x55;
  for (; x + 4 <= width; x += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * x));
    __m128i r = v;
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, opaque), opaque)) != 0xFFFF) {
      const __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
      __m128i p[4] = {_mm_unpacklo_epi16(lo, zero), _mm_unpackhi_epi16(lo, zero),
                      _mm_unpacklo_epi16(hi, zero), _mm_unpackhi_epi16(hi, zero)};
      // One division for the four pixels' reciprocals 1 / (2a) (a = 0 divides by 1: its
      // numerator is 0).
      const __m128i alphas =
          A == 3 ? _mm_srli_epi32(v, 24) : _mm_and_si128(v, _mm_set1_epi32(0xFF));
      const __m128 af = _mm_cvtepi32_ps(alphas);
      const __m128 rcp = _mm_div_ps(one, _mm_max_ps(_mm_add_ps(af, af), one));
      const __m128 rcps[4] = {_mm_shuffle_ps(rcp, rcp, 0x00), _mm_shuffle_ps(rcp, rcp, 0x55),
                              _mm_shuffle_ps(rcp, rcp, 0xAA), _mm_shuffle_ps(rcp, rcp, 0xFF)};
      for (int i = 0; i < 4; ++i) {
        const __m128 c = _mm_cvtepi32_ps(p[i]);
        const __m128 a = _mm_shuffle_ps(c, c, spread);
        const __m128 num = _mm_add_ps(_mm_mul_ps(_mm_min_ps(c, a), k510), a);
        const __m128i q = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(num, rcps[i]), eps));
        // Alpha stays as it was.
        p[i] = _mm_or_si128(_mm_and_si128(alphaLane, p[i]), _mm_andnot_si128(alphaLane, q));
      }
      r = _mm_packus_epi16(_mm_packs_epi32(p[0], p[1]), _mm_packs_epi32(p[2], p[3]));
    }
    // Alpha from the first byte to the last: a right rotation of each little-endian word.
    if constexpr (A == 0 && B == 3) r = _mm_or_si128(_mm_srli_epi32(r, 8), _mm_slli_epi32(r, 24));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), r);
  }
  if (x < width)
    convertRow<A == 3 ? 7 : 6, B == 3 ? 7 : 6, Op::Unpremultiply>(in + 4 * x, out + 4 * x,
                                                                  width - x);
}

#if defined(__x86_64__)
// The same two loops 8 pixels at a time with AVX2, for processors that have it. AVX2's
// unpacking and packing work within 128-bit halves, so each half holds 4 pixels in the
// SSE2 loops' order.
// Premultiplies 16-bit samples of 4 pixels (a 128-bit half each), alpha at byte A.
template <int A>
__attribute__((target("avx2"))) inline __m256i premultiplyWide(__m256i v) {
  const __m256i bias = _mm256_set1_epi16(128);
  // The alpha lane multiplies by 255, which (with the rounding) leaves it as it is.
  const __m256i keepAlpha =
      A == 3 ? _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0)
             : _mm256_set_epi16(0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255);
  const __m256i colour =
      A == 3 ? _mm256_set_epi16(0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1)
             : _mm256_set_epi16(-1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0);
  constexpr int broadcast = A == 3 ? 0xFF : 0x00;
  __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, broadcast), broadcast);
  a = _mm256_or_si256(_mm256_and_si256(a, colour), keepAlpha);
  const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(v, a), bias);
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

template <int A>
__attribute__((target("avx2"))) void premultiply8(const uint8_t* __restrict in,
                                                  uint8_t* __restrict out, size_t width) {
  size_t x = 0;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i opaque = A == 3 ? _mm256_set1_epi32(int(0xFF000000u)) : _mm256_set1_epi32(0xFF);
  for (; x + 8 <= width; x += 8) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 4 * x));
    __m256i r = v;
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(v, opaque), opaque)) != -1)
      r = _mm256_packus_epi16(premultiplyWide<A>(_mm256_unpacklo_epi8(v, zero)),
                              premultiplyWide<A>(_mm256_unpackhi_epi8(v, zero)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), r);
  }
  if (x < width) premultiply4<A>(in + 4 * x, out + 4 * x, width - x);
}

template <int A, int B>
__attribute__((target("avx2"))) void unpremultiply8(const uint8_t* __restrict in,
                                                    uint8_t* __restrict out, size_t width) {
  size_t x = 0;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i opaque = A == 3 ? _mm256_set1_epi32(int(0xFF000000u)) : _mm256_set1_epi32(0xFF);
  const __m256 k510 = _mm256_set1_ps(510.0f), one = _mm256_set1_ps(1.0f),
               eps = _mm256_set1_ps(1.0f / 1024);
  const __m256i alphaLane = A == 3 ? _mm256_set_epi32(-1, 0, 0, 0, -1, 0, 0, 0)
                                   : _mm256_set_epi32(0, 0, 0, -1, 0, 0, 0, -1);
  constexpr int spread = (A == 3 ? 3 : 0) * 0x55;
  for (; x + 8 <= width; x += 8) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 4 * x));
    __m256i r = v;
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(v, opaque), opaque)) != -1) {
      const __m256i lo = _mm256_unpacklo_epi8(v, zero), hi = _mm256_unpackhi_epi8(v, zero);
      __m256i p[4] = {_mm256_unpacklo_epi16(lo, zero), _mm256_unpackhi_epi16(lo, zero),
                      _mm256_unpacklo_epi16(hi, zero), _mm256_unpackhi_epi16(hi, zero)};
      const __m256i alphas =
          A == 3 ? _mm256_srli_epi32(v, 24) : _mm256_and_si256(v, _mm256_set1_epi32(0xFF));
      const __m256 af = _mm256_cvtepi32_ps(alphas);
      const __m256 rcp = _mm256_div_ps(one, _mm256_max_ps(_mm256_add_ps(af, af), one));
      const __m256 rcps[4] = {_mm256_shuffle_ps(rcp, rcp, 0x00), _mm256_shuffle_ps(rcp, rcp, 0x55),
                              _mm256_shuffle_ps(rcp, rcp, 0xAA), _mm256_shuffle_ps(rcp, rcp, 0xFF)};
      for (int i = 0; i < 4; ++i) {
        const __m256 c = _mm256_cvtepi32_ps(p[i]);
        const __m256 a = _mm256_shuffle_ps(c, c, spread);
        const __m256 num = _mm256_add_ps(_mm256_mul_ps(_mm256_min_ps(c, a), k510), a);
        const __m256i q = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(num, rcps[i]), eps));
        p[i] =
            _mm256_or_si256(_mm256_and_si256(alphaLane, p[i]), _mm256_andnot_si256(alphaLane, q));
      }
      r = _mm256_packus_epi16(_mm256_packs_epi32(p[0], p[1]), _mm256_packs_epi32(p[2], p[3]));
    }
    if constexpr (A == 0 && B == 3)
      r = _mm256_or_si256(_mm256_srli_epi32(r, 8), _mm256_slli_epi32(r, 24));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), r);
  }
  if (x < width) unpremultiply4<A, B>(in + 4 * x, out + 4 * x, width - x);
}

bool hasAvx2() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}
#endif
#endif

template <int S, int D>
RowConverter pick(Op op) {
  constexpr Shape s = kShapes[S], d = kShapes[D];
  // Luma is exact only from straight bytes to straight bytes.
  if constexpr (s.colors == 3 && d.colors == 1) {
    return op == Op::Copy ? &convertRow<S, D, Op::Copy> : nullptr;
  } else if constexpr (s.alpha < 0) {
    return &convertRow<S, D, Op::Copy>;
  } else {
#if defined(__SSE2__)
    if constexpr (s.step == 4 && d.step == 4 && d.alpha >= 0 &&
                  std::endian::native == std::endian::little) {
#if defined(__x86_64__)
      if (hasAvx2()) {
        if (op == Op::Premultiply && s.alpha == d.alpha) return &premultiply8<s.alpha>;
        if (op == Op::Unpremultiply && (s.alpha == d.alpha || d.alpha == 3))
          return &unpremultiply8<s.alpha, d.alpha>;
      }
#endif
      if (op == Op::Premultiply && s.alpha == d.alpha) return &premultiply4<s.alpha>;
      if (op == Op::Unpremultiply && (s.alpha == d.alpha || d.alpha == 3))
        return &unpremultiply4<s.alpha, d.alpha>;
    }
#endif
    switch (op) {
      case Op::Copy:
        return &convertRow<S, D, Op::Copy>;
      case Op::Premultiply:
        return &convertRow<S, D, Op::Premultiply>;
      case Op::Unpremultiply:
        return &convertRow<S, D, Op::Unpremultiply>;
      case Op::Clamp:
        return &convertRow<S, D, Op::Clamp>;
      case Op::FlattenStraight:
        return d.alpha < 0 ? &convertRow<S, D, Op::FlattenStraight> : nullptr;
      case Op::FlattenPremultiplied:
        return d.alpha < 0 ? &convertRow<S, D, Op::FlattenPremultiplied> : nullptr;
    }
    return nullptr;
  }
}

template <int S, int... D>
std::array<RowConverter, sizeof...(D)> rowOf(Op op, std::integer_sequence<int, D...>) {
  return {pick<S, D>(op)...};
}

RowConverter lookup(int s, int d, Op op) {
  constexpr auto dsts = std::make_integer_sequence<int, 8>{};
  switch (s) {
    case 0:
      return rowOf<0>(op, dsts)[size_t(d)];
    case 1:
      return rowOf<1>(op, dsts)[size_t(d)];
    case 2:
      return rowOf<2>(op, dsts)[size_t(d)];
    case 3:
      return rowOf<3>(op, dsts)[size_t(d)];
    case 4:
      return rowOf<4>(op, dsts)[size_t(d)];
    case 5:
      return rowOf<5>(op, dsts)[size_t(d)];
    case 6:
      return rowOf<6>(op, dsts)[size_t(d)];
    default:
      return rowOf<7>(op, dsts)[size_t(d)];
  }
}

}  // namespace

RowConverter directRowConverter(const PixelLayout& src, const PixelLayout& dst,
                                bool flattenOnWhite) {
  if (src.width != dst.width) return nullptr;
  if (RowConverter depth = depthChange(src, dst)) return depth;
  const int s = shapeIndex(src), d = shapeIndex(dst);
  if (s < 0 || d < 0) return nullptr;
  const bool sa = src.hasAlpha, sp = sa && src.premultiplied;
  const bool da = dst.hasAlpha, dp = da && dst.premultiplied;
  Op op = Op::Copy;
  if (sa && !da)
    op = flattenOnWhite ? (sp ? Op::FlattenPremultiplied : Op::FlattenStraight)
                        : (sp ? Op::Unpremultiply : Op::Copy);
  else if (sa)
    op = sp ? (dp ? Op::Clamp : Op::Unpremultiply) : (dp ? Op::Premultiply : Op::Copy);
  return lookup(s, d, op);
}

}  // namespace voq::imageio
