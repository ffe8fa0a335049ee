#include "coregraphics/cg_context.h"

#include <algorithm>
#include <cmath>

#include "corefoundation/cf_base.h"
#include "coregraphics/raster/compositor.h"
#include "coregraphics/raster/coverage.h"
#include "coregraphics/raster/image_draw.h"
#include "coregraphics/raster/pixman_image.h"

VOQ_DEFINE_CF_CLASS(CGContext, NSObject, cf::newTypeID())

CFTypeID CGContextGetTypeID() { return CGContext::classObject()->cfTypeID; }

namespace {

uint8_t toByte(double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

float clamp01(CGFloat v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

struct PixelPoint {
  double x, y;
};

PixelPoint apply(const CGAffineTransform& t, double x, double y) {
  return {t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty};
}

// The shape of a user-space rectangle in pixels.
cg::raster::Shape shapeOf(CGRect r, const CGAffineTransform& t, const cg::raster::Box& clip,
                          bool antialias) {
  const double x0 = r.origin.x, y0 = r.origin.y;
  const double x1 = x0 + r.size.width, y1 = y0 + r.size.height;
  const PixelPoint p[4] = {apply(t, x0, y0), apply(t, x1, y0), apply(t, x1, y1), apply(t, x0, y1)};
  const bool straight = (t.b == 0 && t.c == 0) || (t.a == 0 && t.d == 0);
  if (straight) {
    double minX = std::min({p[0].x, p[1].x, p[2].x, p[3].x});
    double maxX = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
    double minY = std::min({p[0].y, p[1].y, p[2].y, p[3].y});
    double maxY = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    return cg::raster::rectShape(minX, minY, maxX, maxY, clip, antialias);
  }
  const double corners[4][2] = {
      {p[0].x, p[0].y}, {p[1].x, p[1].y}, {p[2].x, p[2].y}, {p[3].x, p[3].y}};
  return cg::raster::quadShape(corners, clip, antialias);
}

}  // namespace

CGContext::~CGContext() {
  if (releaseCallback_) releaseCallback_(releaseInfo_, surface_.data);
}

void CGContext::saveGState() { saved_.push_back(state_); }

void CGContext::restoreGState() {
  if (saved_.empty()) return;
  state_ = std::move(saved_.back());
  saved_.pop_back();
}

CGAffineTransform CGContext::pixelTransform() const {
  const CGAffineTransform& t = state_.ctm;
  const CGFloat h = CGFloat(surface_.height);
  return {t.a, -t.b, t.c, -t.d, t.tx, h - t.ty};
}

void CGContext::fill(CGRect rect, CGBlendMode mode, const std::array<uint8_t, 4>& argb) {
  if (CGRectIsEmpty(rect)) return;
  rect = CGRectStandardize(rect);
  cg::raster::Shape shape = shapeOf(rect, pixelTransform(), state_.clip, state_.antialias);
  if (shape.failed || shape.box.empty()) return;
  cg::raster::PixmanImage solid = cg::raster::solidImage(argb[0], argb[1], argb[2], argb[3]);
  cg::raster::composite(surface_, shape.box, mode, cg::raster::Source{solid.get()}, 255,
                        shape.mask.get());
}

void CGContext::fillRect(CGRect rect) {
  const auto& c = state_.fill;
  const double a = double(c[3]) * state_.alpha;
  fill(rect, state_.blendMode, {toByte(a), toByte(c[0] * a), toByte(c[1] * a), toByte(c[2] * a)});
}

void CGContext::clearRect(CGRect rect) { fill(rect, kCGBlendModeClear, {0, 0, 0, 0}); }

void CGContext::drawImage(CGRect rect, CGImage* image) {
  if (!image || CGRectIsEmpty(rect)) return;
  rect = CGRectStandardize(rect);
  const CGAffineTransform t = pixelTransform();
  const double sw = double(rect.size.width) / double(image->width());
  const double sh = double(rect.size.height) / double(image->height());
  const double rx = rect.origin.x, top = double(rect.origin.y) + rect.size.height;
  // Image pixel (u, v), v from its top row, to user space (rx + sw·u, top − sh·v), then
  // to pixels.
  cg::raster::Affine m;
  m.a = t.a * sw;
  m.b = t.b * sw;
  m.c = -t.c * sh;
  m.d = -t.d * sh;
  m.tx = t.a * rx + t.c * top + t.tx;
  m.ty = t.b * rx + t.d * top + t.ty;
  const CGInterpolationQuality quality =
      image->shouldInterpolate() ? state_.interpolation : kCGInterpolationNone;
  cg::raster::drawImage(surface_, state_.clip, m, *image, state_.blendMode, toByte(state_.alpha),
                        quality, state_.antialias);
}

void CGContext::clipToRect(CGRect rect) {
  if (CGRectIsNull(rect)) {
    state_.clip = {};
    return;
  }
  rect = CGRectStandardize(rect);
  CGRect r = CGRectApplyAffineTransform(rect, pixelTransform());
  auto toInt = [](double v) { return int(std::clamp(std::round(v), -1073741824.0, 1073741824.0)); };
  cg::raster::Box b{toInt(r.origin.x), toInt(r.origin.y), toInt(double(r.origin.x) + r.size.width),
                    toInt(double(r.origin.y) + r.size.height)};
  state_.clip = state_.clip.intersect(b);
}

CGRect CGContext::clipBoundingBox() const {
  const cg::raster::Box& c = state_.clip;
  if (c.empty()) return CGRectNull;
  CGRect pixels = CGRectMake(CGFloat(c.x0), CGFloat(c.y0), CGFloat(c.width()), CGFloat(c.height()));
  return CGRectApplyAffineTransform(pixels, CGAffineTransformInvert(pixelTransform()));
}

CGContextRef CGContextRetain(CGContextRef context) {
  if (context) context->retain();
  return context;
}

void CGContextRelease(CGContextRef context) {
  if (context) context->release();
}

void CGContextSaveGState(CGContextRef context) {
  if (context) context->saveGState();
}

void CGContextRestoreGState(CGContextRef context) {
  if (context) context->restoreGState();
}

CGAffineTransform CGContextGetCTM(CGContextRef context) {
  return context ? context->state().ctm : CGAffineTransformIdentity;
}

void CGContextConcatCTM(CGContextRef context, CGAffineTransform transform) {
  if (context) context->state().ctm = CGAffineTransformConcat(transform, context->state().ctm);
}

void CGContextTranslateCTM(CGContextRef context, CGFloat tx, CGFloat ty) {
  CGContextConcatCTM(context, CGAffineTransformMakeTranslation(tx, ty));
}

void CGContextScaleCTM(CGContextRef context, CGFloat sx, CGFloat sy) {
  CGContextConcatCTM(context, CGAffineTransformMakeScale(sx, sy));
}

void CGContextRotateCTM(CGContextRef context, CGFloat angle) {
  CGContextConcatCTM(context, CGAffineTransformMakeRotation(angle));
}

void CGContextSetRGBFillColor(CGContextRef context, CGFloat red, CGFloat green, CGFloat blue,
                              CGFloat alpha) {
  if (!context) return;
  context->state().fill = {clamp01(red), clamp01(green), clamp01(blue), clamp01(alpha)};
}

void CGContextSetGrayFillColor(CGContextRef context, CGFloat gray, CGFloat alpha) {
  CGContextSetRGBFillColor(context, gray, gray, gray, alpha);
}

void CGContextSetCMYKFillColor(CGContextRef context, CGFloat cyan, CGFloat magenta, CGFloat yellow,
                               CGFloat black, CGFloat alpha) {
  if (!context) return;
  const CGFloat c[5] = {cyan, magenta, yellow, black, alpha};
  context->state().fill = cg::rgbaFromComponents(kCGColorSpaceModelCMYK, c);
}

void CGContextSetFillColorWithColor(CGContextRef context, CGColorRef color) {
  if (!context || !color) return;
  context->state().fill = color->rgba();
}

void CGContextSetFillColorSpace(CGContextRef context, CGColorSpaceRef space) {
  if (!context || !space) return;
  context->state().fillSpace = objc::Ref<CGColorSpace>::retain(space);
  context->state().fill = {0, 0, 0, 1};
}

void CGContextSetFillColor(CGContextRef context, const CGFloat* components) {
  if (!context || !components) return;
  CGColorSpace* space = context->state().fillSpace.get();
  CGColorSpaceModel model = space ? space->model() : kCGColorSpaceModelRGB;
  context->state().fill = cg::rgbaFromComponents(model, components);
}

void CGContextSetRGBStrokeColor(CGContextRef context, CGFloat red, CGFloat green, CGFloat blue,
                                CGFloat alpha) {
  if (!context) return;
  context->state().stroke = {clamp01(red), clamp01(green), clamp01(blue), clamp01(alpha)};
}

void CGContextSetGrayStrokeColor(CGContextRef context, CGFloat gray, CGFloat alpha) {
  CGContextSetRGBStrokeColor(context, gray, gray, gray, alpha);
}

void CGContextSetStrokeColorWithColor(CGContextRef context, CGColorRef color) {
  if (!context || !color) return;
  context->state().stroke = color->rgba();
}

void CGContextSetAlpha(CGContextRef context, CGFloat alpha) {
  if (context) context->state().alpha = clamp01(alpha);
}

void CGContextSetBlendMode(CGContextRef context, CGBlendMode mode) {
  if (context && mode >= kCGBlendModeNormal && mode <= kCGBlendModePlusLighter)
    context->state().blendMode = mode;
}

void CGContextSetInterpolationQuality(CGContextRef context, CGInterpolationQuality quality) {
  if (context && quality >= kCGInterpolationDefault && quality <= kCGInterpolationMedium)
    context->state().interpolation = quality;
}

CGInterpolationQuality CGContextGetInterpolationQuality(CGContextRef context) {
  return context ? context->state().interpolation : kCGInterpolationDefault;
}

void CGContextSetShouldAntialias(CGContextRef context, bool shouldAntialias) {
  if (context) context->state().antialias = shouldAntialias;
}

void CGContextFillRect(CGContextRef context, CGRect rect) {
  if (context) context->fillRect(rect);
}

void CGContextFillRects(CGContextRef context, const CGRect* rects, size_t count) {
  if (!context || !rects) return;
  for (size_t i = 0; i < count; ++i) context->fillRect(rects[i]);
}

void CGContextClearRect(CGContextRef context, CGRect rect) {
  if (context) context->clearRect(rect);
}

void CGContextDrawImage(CGContextRef context, CGRect rect, CGImageRef image) {
  if (context) context->drawImage(rect, image);
}

void CGContextClipToRect(CGContextRef context, CGRect rect) {
  if (context) context->clipToRect(rect);
}

CGRect CGContextGetClipBoundingBox(CGContextRef context) {
  return context ? context->clipBoundingBox() : CGRectNull;
}

void CGContextFlush(CGContextRef) {}
void CGContextSynchronize(CGContextRef) {}
