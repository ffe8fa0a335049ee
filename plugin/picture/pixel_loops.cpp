#include "picture/pixel_loops.h"

#include <array>

namespace voq {

namespace {

// Each loop is one template over the layouts, instantiated for every layout of the
// table; the table of instances picks the one for an editor.
template <int32_t Layout>
void copyOpaque(PictureEditor& picture, const BitmapRows& to) {
  constexpr PixelLayoutInfo in = LayoutInfo(Layout);
  uint8_t* row = to.data;
  for (int32_t y = 0; y < picture.height; ++y, row += to.rowBytes, picture.AddPixelRow()) {
    const uint8_t* p = picture.rowPtr;
    uint8_t* d = row;
    for (int32_t x = 0; x < picture.width; ++x, p += in.bytesPerPixel, d += to.pixelBytes) {
      if constexpr (in.bytesPerPixel != 0) {
        d[0] = p[in.red];
        d[1] = p[in.green];
        d[2] = p[in.blue];
      }
    }
  }
}

template <int32_t Layout, int32_t MaskLayout>
void copyMasked(PictureEditor& picture, PictureEditor& mask, const BitmapRows& to) {
  constexpr PixelLayoutInfo in = LayoutInfo(Layout), m = LayoutInfo(MaskLayout);
  uint8_t* row = to.data;
  for (int32_t y = 0; y < picture.height;
       ++y, row += to.rowBytes, picture.AddPixelRow(), mask.AddPixelRow()) {
    const uint8_t* p = picture.rowPtr;
    const uint8_t* q = mask.rowPtr;
    uint8_t* d = row;
    for (int32_t x = 0; x < picture.width;
         ++x, p += in.bytesPerPixel, q += m.bytesPerPixel, d += to.pixelBytes) {
      const unsigned a = 255u - (m.bytesPerPixel ? q[m.red] : 0u);
      const unsigned r = in.bytesPerPixel ? p[in.red] : 0u;
      const unsigned g = in.bytesPerPixel ? p[in.green] : 0u;
      const unsigned b = in.bytesPerPixel ? p[in.blue] : 0u;
      d[0] = uint8_t(r * a / 255);
      d[1] = uint8_t(g * a / 255);
      d[2] = uint8_t(b * a / 255);
      d[3] = uint8_t(a);
    }
  }
}

template <int32_t Layout>
void writeMask(PictureEditor& writer, const uint8_t* alpha, int width, int height) {
  constexpr PixelLayoutInfo out = LayoutInfo(Layout);
  if constexpr (out.bytesPerPixel != 0) {
    for (int y = 0; y < height; ++y) {
      uint8_t* d = writer.GetRow(y);
      const uint8_t* a = alpha + ptrdiff_t(y) * width;
      for (int x = 0; x < width; ++x, d += out.bytesPerPixel) {
        const uint8_t v = uint8_t(255 - a[x]);
        d[out.red] = d[out.green] = d[out.blue] = v;
        if constexpr (out.pad >= 0) d[out.pad] = out.padMask;
      }
    }
  }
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

template <template <int32_t> class Pick>
constexpr auto byLayout() {
  return std::array{Pick<kNoLayout>::value, Pick<kRowTable32>::value, Pick<kRGB24>::value,
                    Pick<kXRGB32>::value};
}

template <int32_t L>
struct OpaqueLoop {
  static constexpr auto value = &copyOpaque<L>;
};
template <int32_t L>
struct MaskWriter {
  static constexpr auto value = &writeMask<L>;
};
template <int32_t L>
struct MaskedLoops {
  template <int32_t M>
  struct For {
    static constexpr auto value = &copyMasked<L, M>;
  };
  static constexpr auto value = byLayout<For>();
};

constexpr auto kOpaqueLoops = byLayout<OpaqueLoop>();
constexpr auto kMaskWriters = byLayout<MaskWriter>();
constexpr auto kMaskedLoops = byLayout<MaskedLoops>();

}  // namespace

void CopyOpaquePixels(PictureEditor& picture, const BitmapRows& to) {
  kOpaqueLoops[size_t(layoutIndex(picture.layout))](picture, to);
}

void CopyMaskedPixels(PictureEditor& picture, PictureEditor& mask, const BitmapRows& to) {
  kMaskedLoops[size_t(layoutIndex(picture.layout))][size_t(layoutIndex(mask.layout))](picture, mask,
                                                                                      to);
}

void WriteMaskPixels(PictureEditor& writer, const uint8_t* alpha, int width, int height) {
  kMaskWriters[size_t(layoutIndex(writer.layout))](writer, alpha, width, height);
}

}  // namespace voq
