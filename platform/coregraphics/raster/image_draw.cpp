#include "coregraphics/raster/image_draw.h"

#include <cmath>
#include <cstring>

#include "coregraphics/cg_image.h"
#include "coregraphics/raster/compositor.h"
#include "coregraphics/raster/coverage.h"
#include "coregraphics/raster/pixel_convert.h"
#include "coregraphics/raster/pixman_image.h"
#include "coregraphics/raster/scratch.h"
#include "coregraphics/resample/resampler.h"

namespace cg::raster {
namespace {

constexpr double kEpsilon = 1e-6;

bool near(double a, double b) { return std::fabs(a - b) < kEpsilon; }
bool integral(double v) { return near(v, std::round(v)); }

// The image's pixels as pixman reads them: its own memory when pixman knows the
// format, otherwise a converted premultiplied copy of the part a draw can reach
// (a single row of a large image, say, when the destination is one row high).
struct Pixels {
  Scratch copy;
  PixmanImage image;
  const uint8_t* data = nullptr;
  size_t stride = 0;
  pixman_format_code_t format = PIXMAN_a8r8g8b8;
  int x0 = 0, y0 = 0;  // where these pixels lie in the image
  int width = 0, height = 0;

  int channels() const {
    int bpp = PIXMAN_FORMAT_BPP(format);
    return bpp == 32 ? 4 : bpp == 8 ? 1 : 3;
  }
  // Memory byte of a 32-bit pixel that holds alpha, or -1.
  int alphaLane() const {
    if (PIXMAN_FORMAT_A(format) == 0 || channels() != 4) return -1;
    int type = PIXMAN_FORMAT_TYPE(format);
    bool alphaHigh = type == PIXMAN_TYPE_ARGB || type == PIXMAN_TYPE_ABGR;
    bool little = std::endian::native == std::endian::little;
    return alphaHigh == little ? 3 : 0;
  }
};

// The source pixels within reach of the surface box: the box mapped back through the
// inverse of m, widened by margin pixels on each axis, clipped to the image.
Box sourceWindow(const Affine& inverse, const Box& box, double marginX, double marginY,
                 const CGImage& img) {
  const double xs[2] = {double(box.x0), double(box.x1)}, ys[2] = {double(box.y0), double(box.y1)};
  double u0 = HUGE_VAL, u1 = -HUGE_VAL, v0 = HUGE_VAL, v1 = -HUGE_VAL;
  for (double x : xs)
    for (double y : ys) {
      double u = inverse.a * x + inverse.c * y + inverse.tx;
      double v = inverse.b * x + inverse.d * y + inverse.ty;
      u0 = std::min(u0, u);
      u1 = std::max(u1, u);
      v0 = std::min(v0, v);
      v1 = std::max(v1, v);
    }
  const double w = double(img.width()), h = double(img.height());
  auto clampTo = [](double v, double limit) {
    return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, limit);
  };
  Box window{int(clampTo(std::floor(u0 - marginX), w)), int(clampTo(std::floor(v0 - marginY), h)),
             int(clampTo(std::ceil(u1 + marginX), w)), int(clampTo(std::ceil(v1 + marginY), h))};
  if (window.empty()) window = {0, 0, int(img.width()), int(img.height())};
  return window;
}

// withFourOrOne: the resampler needs 4 or 1 bytes per pixel, so 24-bit RGB is converted.
// Only the window is converted; pixels pixman reads in place are taken whole.
bool preparePixels(const CGImage& img, bool withFourOrOne, const Box& window, Pixels& p) {
  const PixelLayout& layout = img.layout();
  pixman_format_code_t native = img.decode() ? pixman_format_code_t(0) : pixmanFormatOf(layout);
  bool aligned = (reinterpret_cast<uintptr_t>(img.bytes()) & 3) == 0 && img.bytesPerRow() % 4 == 0;
  if (withFourOrOne && PIXMAN_FORMAT_BPP(native) == 24) native = pixman_format_code_t(0);
  if (native && aligned) {
    p.width = int(img.width());
    p.height = int(img.height());
    p.data = img.bytes();
    p.stride = img.bytesPerRow();
    p.format = native;
  } else {
    p.x0 = window.x0;
    p.y0 = window.y0;
    p.width = window.width();
    p.height = window.height();
    p.stride = size_t(p.width) * 4;
    p.copy = Scratch::borrow(p.stride * size_t(p.height));
    if (!p.copy) return false;
    p.data = p.copy.data();
    p.format = PIXMAN_a8r8g8b8;
    for (int y = 0; y < p.height; ++y) {
      const uint8_t* row = img.bytes() + size_t(p.y0 + y) * img.bytesPerRow();
      uint8_t* out = p.copy.data() + size_t(y) * p.stride;
      // Straight 8-bit RGBA in any order: premultiplied where it lies, the fast way.
      pixman_format_code_t kept =
          img.decode() ? pixman_format_code_t(0)
                       : premultiplyRow(layout, row + size_t(p.x0) * 4, size_t(p.width), out);
      if (kept) {
        p.format = kept;
        continue;
      }
      readRow(layout, row, size_t(p.x0), size_t(p.width), reinterpret_cast<uint32_t*>(out),
              img.decode());
    }
  }
  // pixman only reads source images; the cast does not lead to writes.
  p.image = wrapBits(p.format, p.width, p.height, const_cast<uint8_t*>(p.data), p.stride);
  if (!p.image) return false;
  if (p.format == PIXMAN_g8) pixman_image_set_indexed(p.image.get(), grayPalette());
  return true;
}

bool setTransform(pixman_image_t* image, const Affine& inverse, pixman_filter_t filter) {
  pixman_f_transform f;
  pixman_f_transform_init_identity(&f);
  f.m[0][0] = inverse.a;
  f.m[0][1] = inverse.c;
  f.m[0][2] = inverse.tx;
  f.m[1][0] = inverse.b;
  f.m[1][1] = inverse.d;
  f.m[1][2] = inverse.ty;
  pixman_transform t;
  if (!pixman_transform_from_pixman_f_transform(&t, &f)) return false;
  pixman_image_set_transform(image, &t);
  pixman_image_set_filter(image, filter, nullptr, 0);
  pixman_image_set_repeat(image, PIXMAN_REPEAT_PAD);
  return true;
}

bool invert(const Affine& m, Affine& out) {
  double det = m.a * m.d - m.b * m.c;
  if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
  out.a = m.d / det;
  out.b = -m.b / det;
  out.c = -m.c / det;
  out.d = m.a / det;
  out.tx = -(m.tx * out.a + m.ty * out.c);
  out.ty = -(m.tx * out.b + m.ty * out.d);
  return true;
}

// The image resampled to exactly the pixels of box, then composited without filter.
bool drawResampled(Surface& s, const Shape& shape, const Affine& m, const Affine& inverse,
                   const CGImage& img, resample::Filter filter, CGBlendMode mode, uint8_t alpha) {
  const Box& box = shape.box;
  const double reach = resample::filterRadius(filter);
  Pixels p;
  if (!preparePixels(img, true,
                     sourceWindow(inverse, box, reach * std::max(1.0, std::fabs(1 / m.a)) + 2,
                                  reach * std::max(1.0, std::fabs(1 / m.d)) + 2, img),
                     p))
    return false;
  const int channels = p.channels();
  const size_t stride = (size_t(box.width()) * size_t(channels) + 3) & ~size_t(3);
  Scratch out = Scratch::borrow(stride * size_t(box.height()));
  if (!out) return false;
  resample::AxisMap ax{(box.x0 + 0.5 - m.tx) / m.a - p.x0, 1 / m.a};
  resample::AxisMap ay{(box.y0 + 0.5 - m.ty) / m.d - p.y0, 1 / m.d};
  resample::Options options;
  options.channels = channels;
  options.alphaLane = p.alphaLane();
  if (!resample::resample({p.data, p.stride, p.width, p.height},
                          {out.data(), stride, box.width(), box.height()}, ax, ay, filter, options))
    return false;
  p.image.reset();
  PixmanImage scaled = wrapBits(p.format, box.width(), box.height(), out.data(), stride);
  if (!scaled) return false;
  if (p.format == PIXMAN_g8) pixman_image_set_indexed(scaled.get(), grayPalette());
  return composite(s, box, mode, Source{scaled.get(), -box.x0, -box.y0}, alpha, shape.mask.get());
}

}  // namespace

Sampling samplingFor(CGInterpolationQuality quality, bool reducing, bool unitScale) {
  switch (quality) {
    case kCGInterpolationNone:
      return Sampling::Nearest;
    case kCGInterpolationLow:
      return Sampling::Bilinear;
    case kCGInterpolationMedium:
      return reducing ? Sampling::Triangle : Sampling::Bilinear;
    case kCGInterpolationHigh:
      return unitScale ? Sampling::Bilinear : Sampling::Lanczos;
    case kCGInterpolationDefault:
    default:
      return reducing ? Sampling::Lanczos : Sampling::Bilinear;
  }
}

bool drawImage(Surface& s, const Box& clip, const Affine& m, const CGImage& img, CGBlendMode mode,
               uint8_t alpha, CGInterpolationQuality quality, bool antialias) {
  const double w = double(img.width()), h = double(img.height());
  Affine inverse;
  if (!invert(m, inverse)) return true;  // a degenerate map covers no pixel
  const double scaleLimit =
      1e-9 * (std::fabs(m.a) + std::fabs(m.d) + std::fabs(m.b) + std::fabs(m.c));
  const bool axisAligned = std::fabs(m.b) <= scaleLimit && std::fabs(m.c) <= scaleLimit;

  Shape shape;
  pixman_filter_t filter =
      quality == kCGInterpolationNone ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR;
  if (axisAligned) {
    double x0 = m.tx, x1 = m.tx + m.a * w, y0 = m.ty, y1 = m.ty + m.d * h;
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    shape = rectShape(x0, y0, x1, y1, clip, antialias);
    if (shape.failed) return false;
    if (shape.box.empty()) return true;
    const bool unit = near(std::fabs(m.a), 1) && near(std::fabs(m.d), 1);
    const bool reducing = std::fabs(m.a) < 1 - kEpsilon || std::fabs(m.d) < 1 - kEpsilon;
    const bool whole = integral(m.tx) && integral(m.ty);

    if (unit && whole && m.a > 0 && m.d > 0) {
      Pixels p;
      if (!preparePixels(img, false, sourceWindow(inverse, shape.box, 0, 0, img), p)) return false;
      return composite(
          s, shape.box, mode,
          Source{p.image.get(), -int(std::lround(m.tx)) - p.x0, -int(std::lround(m.ty)) - p.y0},
          alpha, shape.mask.get());
    }
    const Sampling sampling =
        unit && whole ? Sampling::Nearest : samplingFor(quality, reducing, unit);
    if (sampling == Sampling::Lanczos || sampling == Sampling::Triangle)
      return drawResampled(
          s, shape, m, inverse, img,
          sampling == Sampling::Lanczos ? resample::Filter::Lanczos3 : resample::Filter::Triangle,
          mode, alpha);
    filter = sampling == Sampling::Nearest ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR;
  } else {
    // Rotated or sheared.
    const double corners[4][2] = {{m.tx, m.ty},
                                  {m.a * w + m.tx, m.b * w + m.ty},
                                  {m.a * w + m.c * h + m.tx, m.b * w + m.d * h + m.ty},
                                  {m.c * h + m.tx, m.d * h + m.ty}};
    shape = quadShape(corners, clip, antialias);
    if (shape.failed) return false;
    if (shape.box.empty()) return true;
  }

  // pixman samples through the inverse map, taken to the converted window if any.
  Pixels p;
  if (!preparePixels(img, false, sourceWindow(inverse, shape.box, 2, 2, img), p)) return false;
  Affine local = inverse;
  local.tx -= p.x0;
  local.ty -= p.y0;
  if (!setTransform(p.image.get(), local, filter)) return false;  // beyond 16.16 fixed point
  return composite(s, shape.box, mode, Source{p.image.get(), 0, 0}, alpha, shape.mask.get());
}

}  // namespace cg::raster
