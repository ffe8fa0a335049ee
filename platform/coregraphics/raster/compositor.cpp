#include "coregraphics/raster/compositor.h"

#include <cstring>

#include "coregraphics/raster/pixel_convert.h"
#include "coregraphics/raster/pixman_image.h"
#include "coregraphics/raster/scratch.h"

namespace cg::raster {
namespace {

enum class Kind { Bounded, Unbounded, PlusDarker };

struct Operator {
  pixman_op_t op;
  Kind kind;
};

// Bounded operators leave the destination alone where the source is transparent,
// so a coverage mask can simply be folded into the source. The others change
// pixels under a transparent source and need the blend with the old destination.
Operator operatorFor(CGBlendMode mode) {
  switch (mode) {
    case kCGBlendModeClear:
      return {PIXMAN_OP_CLEAR, Kind::Unbounded};
    case kCGBlendModeCopy:
      return {PIXMAN_OP_SRC, Kind::Unbounded};
    case kCGBlendModeSourceIn:
      return {PIXMAN_OP_IN, Kind::Unbounded};
    case kCGBlendModeSourceOut:
      return {PIXMAN_OP_OUT, Kind::Unbounded};
    case kCGBlendModeSourceAtop:
      return {PIXMAN_OP_ATOP, Kind::Bounded};
    case kCGBlendModeDestinationOver:
      return {PIXMAN_OP_OVER_REVERSE, Kind::Bounded};
    case kCGBlendModeDestinationIn:
      return {PIXMAN_OP_IN_REVERSE, Kind::Unbounded};
    case kCGBlendModeDestinationOut:
      return {PIXMAN_OP_OUT_REVERSE, Kind::Bounded};
    case kCGBlendModeDestinationAtop:
      return {PIXMAN_OP_ATOP_REVERSE, Kind::Unbounded};
    case kCGBlendModeXOR:
      return {PIXMAN_OP_XOR, Kind::Bounded};
    case kCGBlendModePlusDarker:
      return {PIXMAN_OP_ADD, Kind::PlusDarker};
    case kCGBlendModePlusLighter:
      return {PIXMAN_OP_ADD, Kind::Bounded};
    case kCGBlendModeMultiply:
      return {PIXMAN_OP_MULTIPLY, Kind::Bounded};
    case kCGBlendModeScreen:
      return {PIXMAN_OP_SCREEN, Kind::Bounded};
    case kCGBlendModeOverlay:
      return {PIXMAN_OP_OVERLAY, Kind::Bounded};
    case kCGBlendModeDarken:
      return {PIXMAN_OP_DARKEN, Kind::Bounded};
    case kCGBlendModeLighten:
      return {PIXMAN_OP_LIGHTEN, Kind::Bounded};
    case kCGBlendModeColorDodge:
      return {PIXMAN_OP_COLOR_DODGE, Kind::Bounded};
    case kCGBlendModeColorBurn:
      return {PIXMAN_OP_COLOR_BURN, Kind::Bounded};
    case kCGBlendModeSoftLight:
      return {PIXMAN_OP_SOFT_LIGHT, Kind::Bounded};
    case kCGBlendModeHardLight:
      return {PIXMAN_OP_HARD_LIGHT, Kind::Bounded};
    case kCGBlendModeDifference:
      return {PIXMAN_OP_DIFFERENCE, Kind::Bounded};
    case kCGBlendModeExclusion:
      return {PIXMAN_OP_EXCLUSION, Kind::Bounded};
    case kCGBlendModeHue:
      return {PIXMAN_OP_HSL_HUE, Kind::Bounded};
    case kCGBlendModeSaturation:
      return {PIXMAN_OP_HSL_SATURATION, Kind::Bounded};
    case kCGBlendModeColor:
      return {PIXMAN_OP_HSL_COLOR, Kind::Bounded};
    case kCGBlendModeLuminosity:
      return {PIXMAN_OP_HSL_LUMINOSITY, Kind::Bounded};
    case kCGBlendModeNormal:
    default:
      return {PIXMAN_OP_OVER, Kind::Bounded};
  }
}

size_t stride4(size_t bytes) { return (bytes + 3) & ~size_t(3); }

// A pixman image over the part of the surface being drawn: the surface itself when
// pixman can address it, otherwise a working copy of the box that commit() writes
// back (converted from and to grey for grey surfaces).
class DestView {
 public:
  DestView(Surface& s, const Box& box) : s_(s), box_(box) {
    bool aligned = (reinterpret_cast<uintptr_t>(s.data) & 3) == 0 && s.stride % 4 == 0;
    if (!s.gray() && aligned) {
      image_ = wrapBits(s.format, s.width, s.height, s.data, s.stride);
      return;
    }
    ox_ = box.x0;
    oy_ = box.y0;
    const size_t w = size_t(box.width()), h = size_t(box.height());
    if (s.gray()) {
      stride_ = w * 4;
      copy_ = Scratch::borrow(stride_ * h);
      if (!copy_) return;
      PixelLayout gray;
      gray.model = kCGColorSpaceModelMonochrome;
      gray.colorComponents = 1;
      gray.bitsPerPixel = 8;
      gray.alphaInfo = kCGImageAlphaNone;
      for (size_t y = 0; y < h; ++y)
        readRow(gray, s.data + (box.y0 + y) * s.stride, size_t(box.x0), w,
                reinterpret_cast<uint32_t*>(copy_.data() + y * stride_), nullptr);
      image_ = wrapBits(PIXMAN_x8r8g8b8, int(w), int(h), copy_.data(), stride_);
      return;
    }
    const size_t bpp = size_t(s.bytesPerPixel());
    stride_ = stride4(w * bpp);
    copy_ = Scratch::borrow(stride_ * h);
    if (!copy_) return;
    for (size_t y = 0; y < h; ++y)
      std::memcpy(copy_.data() + y * stride_, s.data + (box.y0 + y) * s.stride + box.x0 * bpp,
                  w * bpp);
    image_ = wrapBits(s.format, int(w), int(h), copy_.data(), stride_);
  }

  pixman_image_t* image() const { return image_.get(); }
  int x() const { return box_.x0 - ox_; }  // the box's corner in the image
  int y() const { return box_.y0 - oy_; }

  void commit() {
    const size_t w = size_t(box_.width()), h = size_t(box_.height());
    if (copy_) {
      image_.reset();
      for (size_t y = 0; y < h; ++y) {
        uint8_t* out = s_.data + (box_.y0 + y) * s_.stride;
        const uint8_t* in = copy_.data() + y * stride_;
        if (s_.gray()) {
          writeGrayRow(reinterpret_cast<const uint32_t*>(in), w, out + box_.x0);
        } else {
          const size_t bpp = size_t(s_.bytesPerPixel());
          std::memcpy(out + box_.x0 * bpp, in, w * bpp);
        }
      }
    }
    // pixman leaves whatever it likes in a skip byte; keep it 0xFF, as images made from
    // the context then read it.
    if (s_.skipByte >= 0) {
      uint32_t mask = 0;
      std::memset(reinterpret_cast<uint8_t*>(&mask) + s_.skipByte, 0xFF, 1);
      for (size_t y = 0; y < h; ++y) {
        uint8_t* p = s_.data + (box_.y0 + y) * s_.stride + size_t(box_.x0) * 4;
        for (size_t x = 0; x < w; ++x) {
          uint32_t v;
          std::memcpy(&v, p + 4 * x, 4);
          v |= mask;
          std::memcpy(p + 4 * x, &v, 4);
        }
      }
    }
  }

 private:
  Surface& s_;
  Box box_;
  int ox_ = 0, oy_ = 0;
  Scratch copy_;
  size_t stride_ = 0;
  PixmanImage image_;
};

// R = MAX(0, 1 − ((1 − D) + (1 − S))) in premultiplied form: the sum of the
// complements, taken away from the combined coverage.
void plusDarker(uint32_t* d, const uint32_t* s, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    uint32_t sw = s[i], dw = d[i];
    int sa = int(sw >> 24), da = int(dw >> 24);
    int ao = std::min(255, sa + da);
    uint32_t out = uint32_t(ao) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
      int sc = int((sw >> shift) & 0xFF), dc = int((dw >> shift) & 0xFF);
      int c = ao - (sa - sc) - (da - dc);
      out |= uint32_t(std::clamp(c, 0, ao)) << shift;
    }
    d[i] = out;
  }
}

}  // namespace

bool composite(Surface& dst, const Box& box, CGBlendMode mode, const Source& src, uint8_t alpha,
               pixman_image_t* coverage) {
  if (box.empty() || !src.image) return true;
  DestView view(dst, box);
  if (!view.image()) return false;
  const int w = box.width(), h = box.height();
  const int sx = box.x0 + src.dx, sy = box.y0 + src.dy;
  const Operator op = operatorFor(mode);

  PixmanImage alphaMask;
  if (alpha < 255) alphaMask = solidImage(alpha, 0, 0, 0);

  // The source's own weight at each pixel: global alpha times coverage.
  Scratch combinedBits;
  PixmanImage combined;
  pixman_image_t* mask = alphaMask.get();
  if (coverage && op.kind != Kind::Unbounded) {
    if (alphaMask) {
      size_t stride = stride4(size_t(w));
      combinedBits = Scratch::borrow(stride * size_t(h));
      if (!combinedBits) return false;
      combined = wrapBits(PIXMAN_a8, w, h, combinedBits.data(), stride);
      pixman_image_composite32(PIXMAN_OP_SRC, coverage, alphaMask.get(), combined.get(), 0, 0, 0, 0,
                               0, 0, w, h);
      mask = combined.get();
    } else {
      mask = coverage;
    }
  }

  if (op.kind == Kind::PlusDarker) {
    const size_t stride = size_t(w) * 4;
    Scratch sBits = Scratch::borrow(stride * size_t(h));
    Scratch dBits = Scratch::borrow(stride * size_t(h));
    if (!sBits || !dBits) return false;
    PixmanImage sImg = wrapBits(PIXMAN_a8r8g8b8, w, h, sBits.data(), stride);
    PixmanImage dImg = wrapBits(PIXMAN_a8r8g8b8, w, h, dBits.data(), stride);
    pixman_image_composite32(PIXMAN_OP_SRC, src.image, mask, sImg.get(), sx, sy, 0, 0, 0, 0, w, h);
    pixman_image_composite32(PIXMAN_OP_SRC, view.image(), nullptr, dImg.get(), view.x(), view.y(),
                             0, 0, 0, 0, w, h);
    for (int y = 0; y < h; ++y)
      plusDarker(reinterpret_cast<uint32_t*>(dBits.data() + size_t(y) * stride),
                 reinterpret_cast<const uint32_t*>(sBits.data() + size_t(y) * stride), size_t(w));
    pixman_image_composite32(PIXMAN_OP_SRC, dImg.get(), nullptr, view.image(), 0, 0, 0, 0, view.x(),
                             view.y(), w, h);
  } else if (op.op == PIXMAN_OP_CLEAR && !coverage &&
             pixman_fill(pixman_image_get_data(view.image()),
                         pixman_image_get_stride(view.image()) / 4,
                         PIXMAN_FORMAT_BPP(pixman_image_get_format(view.image())), view.x(),
                         view.y(), w, h, 0)) {
    // Cleared as memset would: pixman's general CLEAR is several times slower.
  } else if (!coverage || op.kind == Kind::Bounded) {
    pixman_image_composite32(op.op, src.image, mask, view.image(), sx, sy, 0, 0, view.x(), view.y(),
                             w, h);
  } else {
    // D = D·(1 − coverage) + op(S·alpha, D)·coverage, through a copy of the box.
    const pixman_format_code_t format = pixman_image_get_format(view.image());
    const size_t stride = stride4(size_t(w) * PIXMAN_FORMAT_BPP(format) / 8);
    Scratch tBits = Scratch::borrow(stride * size_t(h));
    if (!tBits) return false;
    PixmanImage t = wrapBits(format, w, h, tBits.data(), stride);
    pixman_image_composite32(PIXMAN_OP_SRC, view.image(), nullptr, t.get(), view.x(), view.y(), 0,
                             0, 0, 0, w, h);
    pixman_image_composite32(op.op, src.image, alphaMask.get(), t.get(), sx, sy, 0, 0, 0, 0, w, h);
    pixman_image_composite32(PIXMAN_OP_OUT_REVERSE, coverage, nullptr, view.image(), 0, 0, 0, 0,
                             view.x(), view.y(), w, h);
    pixman_image_composite32(PIXMAN_OP_ADD, t.get(), coverage, view.image(), 0, 0, 0, 0, view.x(),
                             view.y(), w, h);
  }
  view.commit();
  return true;
}

}  // namespace cg::raster
