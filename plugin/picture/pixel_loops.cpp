#include "picture/pixel_loops.h"

#include <array>
#include <bit>
#include <cstring>

namespace voq {

namespace {

// Each loop is one template over the layouts of the table, and for bitmap rows over the
// distance between destination pixels (3 or 4 known when compiled, or 0: read at run
// time), instantiated for every combination; tables of the instances pick one per copy.
// A pixel of four bytes is read (and a destination pixel of four written) as one word,
// which lets the compiler vectorise the loops; the row kernels are also compiled for
// AVX2 and chosen when the processor has it.

// The byte at memory offset k of a word loaded from memory.
constexpr unsigned byteAt(uint32_t word, int k) {
  return std::endian::native == std::endian::little ? word >> (8 * k) & 0xFF
                                                    : word >> (24 - 8 * k) & 0xFF;
}

// A word whose bytes in memory are b0, b1, b2, b3.
constexpr uint32_t wordOf(unsigned b0, unsigned b1, unsigned b2, unsigned b3) {
  return std::endian::native == std::endian::little ? b0 | b1 << 8 | b2 << 16 | b3 << 24
                                                    : b3 | b2 << 8 | b1 << 16 | b0 << 24;
}

struct Color {
  unsigned r, g, b;
};

template <int32_t Layout>
inline Color colorAt(const uint8_t* p) {
  constexpr PixelLayoutInfo in = LayoutInfo(Layout);
  if constexpr (in.bytesPerPixel == 4) {
    uint32_t word;
    std::memcpy(&word, p, 4);
    return {byteAt(word, in.red), byteAt(word, in.green), byteAt(word, in.blue)};
  } else if constexpr (in.bytesPerPixel != 0) {
    return {p[in.red], p[in.green], p[in.blue]};
  } else {
    return {0, 0, 0};
  }
}

// An AVX2 clone beside the default loop, chosen by an ifunc resolver while the program
// is relocated. Under ThreadSanitizer that resolver is instrumented and runs before the
// sanitizer's run time is up (and crashes), so that build keeps the default loop only;
// clang does not clone function templates at all.
#if defined(__SANITIZE_THREAD__) || defined(__clang__)
#define VOQ_VECTOR_CLONES
#else
#define VOQ_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif

template <int Step>
constexpr int stepOf(int pixelBytes) {
  return Step ? Step : pixelBytes;
}

template <int32_t Layout, int Step>
VOQ_VECTOR_CLONES void opaqueRow(const uint8_t* __restrict p, uint8_t* __restrict d, int32_t width,
                                 int pixelBytes) {
  constexpr int in = LayoutInfo(Layout).bytesPerPixel;
  const int step = stepOf<Step>(pixelBytes);
  for (int32_t x = 0; x < width; ++x) {
    const Color c = colorAt<Layout>(p + ptrdiff_t(x) * in);
    uint8_t* out = d + ptrdiff_t(x) * step;
    out[0] = uint8_t(c.r);
    out[1] = uint8_t(c.g);
    out[2] = uint8_t(c.b);
  }
}

template <int32_t Layout, int Step>
void copyOpaque(PictureEditor& picture, const BitmapRows& to) {
  uint8_t* row = to.data;
  for (int32_t y = 0; y < picture.height; ++y, row += to.rowBytes, picture.AddPixelRow())
    opaqueRow<Layout, Step>(picture.rowPtr, row, picture.width, to.pixelBytes);
}

template <int32_t Layout, int32_t MaskLayout, int Step>
VOQ_VECTOR_CLONES void maskedRow(const uint8_t* __restrict p, const uint8_t* __restrict q,
                                 uint8_t* __restrict d, int32_t width, int pixelBytes) {
  constexpr int in = LayoutInfo(Layout).bytesPerPixel, m = LayoutInfo(MaskLayout).bytesPerPixel;
  const int step = stepOf<Step>(pixelBytes);
  for (int32_t x = 0; x < width; ++x) {
    const Color c = colorAt<Layout>(p + ptrdiff_t(x) * in);
    const unsigned a = 255u - colorAt<MaskLayout>(q + ptrdiff_t(x) * m).r;
    const unsigned r = c.r * a / 255, g = c.g * a / 255, b = c.b * a / 255;
    uint8_t* out = d + ptrdiff_t(x) * step;
    if constexpr (Step == 4) {
      const uint32_t word = wordOf(r, g, b, a);
      std::memcpy(out, &word, 4);
    } else {
      out[0] = uint8_t(r);
      out[1] = uint8_t(g);
      out[2] = uint8_t(b);
      out[3] = uint8_t(a);
    }
  }
}

template <int32_t Layout, int32_t MaskLayout, int Step>
void copyMasked(PictureEditor& picture, PictureEditor& mask, const BitmapRows& to) {
  uint8_t* row = to.data;
  for (int32_t y = 0; y < picture.height;
       ++y, row += to.rowBytes, picture.AddPixelRow(), mask.AddPixelRow())
    maskedRow<Layout, MaskLayout, Step>(picture.rowPtr, mask.rowPtr, row, picture.width,
                                        to.pixelBytes);
}

template <int32_t Layout>
VOQ_VECTOR_CLONES void maskRow(const uint8_t* __restrict alpha, uint8_t* __restrict d, int width) {
  constexpr PixelLayoutInfo out = LayoutInfo(Layout);
  for (int x = 0; x < width; ++x) {
    const unsigned v = 255u - alpha[x];
    uint8_t* p = d + ptrdiff_t(x) * out.bytesPerPixel;
    if constexpr (out.bytesPerPixel == 4) {
      unsigned bytes[4] = {v, v, v, v};
      bytes[out.pad] = out.padMask;
      const uint32_t word = wordOf(bytes[0], bytes[1], bytes[2], bytes[3]);
      std::memcpy(p, &word, 4);
    } else if constexpr (out.bytesPerPixel != 0) {
      p[out.red] = p[out.green] = p[out.blue] = uint8_t(v);
    }
  }
}

template <int32_t Layout>
void writeMask(PictureEditor& writer, const uint8_t* alpha, int width, int height) {
  for (int y = 0; y < height; ++y)
    maskRow<Layout>(alpha + ptrdiff_t(y) * width, writer.GetRow(y), width);
}

constexpr int32_t kNoLayout = 0;  // reads as black, writes nothing

constexpr int layoutIndex(int32_t layout) {
  switch (layout) {
    case kRowTable32:
      return 1;
    case kRGB24:
      return 2;
    case kXRGB32:
      return 3;
    default:
      return 0;
  }
}

// Destination steps: any (read at run time), then the ones compiled in.
constexpr int stepIndex(int pixelBytes) { return pixelBytes == 3 ? 1 : pixelBytes == 4 ? 2 : 0; }

template <template <int32_t> class Pick>
constexpr auto byLayout() {
  return std::array{Pick<kNoLayout>::value, Pick<kRowTable32>::value, Pick<kRGB24>::value,
                    Pick<kXRGB32>::value};
}

template <int32_t L>
struct OpaqueLoops {
  static constexpr auto value = std::array{&copyOpaque<L, 0>, &copyOpaque<L, 3>, &copyOpaque<L, 4>};
};
template <int32_t L>
struct MaskWriter {
  static constexpr auto value = &writeMask<L>;
};
template <int32_t L>
struct MaskedLoops {
  template <int32_t M>
  struct For {
    static constexpr auto value =
        std::array{&copyMasked<L, M, 0>, &copyMasked<L, M, 3>, &copyMasked<L, M, 4>};
  };
  static constexpr auto value = byLayout<For>();
};

constexpr auto kOpaqueLoops = byLayout<OpaqueLoops>();
constexpr auto kMaskWriters = byLayout<MaskWriter>();
constexpr auto kMaskedLoops = byLayout<MaskedLoops>();

}  // namespace

void CopyOpaquePixels(PictureEditor& picture, const BitmapRows& to) {
  kOpaqueLoops[size_t(layoutIndex(picture.layout))][size_t(stepIndex(to.pixelBytes))](picture, to);
}

void CopyMaskedPixels(PictureEditor& picture, PictureEditor& mask, const BitmapRows& to) {
  const auto& loops = kMaskedLoops[size_t(layoutIndex(picture.layout))];
  loops[size_t(layoutIndex(mask.layout))][size_t(stepIndex(to.pixelBytes))](picture, mask, to);
}

void WriteMaskPixels(PictureEditor& writer, const uint8_t* alpha, int width, int height) {
  kMaskWriters[size_t(layoutIndex(writer.layout))](writer, alpha, width, height);
}

}  // namespace voq
