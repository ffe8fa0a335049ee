#include "imageio/row_convert.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace voq::imageio {
namespace {

// An AVX2 clone beside the default loop, chosen by an ifunc resolver while the library is
// relocated. Under ThreadSanitizer that resolver runs before the sanitizer's run time is
// up, so that build keeps the default (SSE2) loop only.
#if defined(__SANITIZE_THREAD__) || !defined(__x86_64__)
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
    {1, 1, -1}, {1, 2, -1}, {1, 2, 0}, {1, 2, 1},  // grey, padded grey, alpha grey, grey alpha
    {3, 3, -1}, {3, 4, -1}, {3, 4, 0}, {3, 4, 3},  // RGB, padded RGB, ARGB, RGBA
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
  Copy,            // colour as it is (alpha absent, kept or dropped)
  Premultiply,     // straight -> premultiplied
  Unpremultiply,   // premultiplied -> straight (kept or dropped alpha)
  Clamp,           // premultiplied -> premultiplied: colour at most alpha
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
VOQ_ROW_CLONES void narrowSamples(const uint8_t* __restrict in, uint8_t* __restrict out,
                                  size_t n) {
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

template <int S, int D>
RowConverter pick(Op op) {
  constexpr Shape s = kShapes[S], d = kShapes[D];
  // Luma is exact only from straight bytes to straight bytes.
  if constexpr (s.colors == 3 && d.colors == 1) {
    return op == Op::Copy ? &convertRow<S, D, Op::Copy> : nullptr;
  } else if constexpr (s.alpha < 0) {
    return &convertRow<S, D, Op::Copy>;
  } else {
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
