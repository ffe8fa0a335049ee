// Drawing an NSImage: choosing the representation for the destination, mapping the
// source rectangle onto the representation's pixels, and compositing through the
// current graphics context's Core Graphics context.
#include <algorithm>
#include <cmath>
#include <vector>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_cg_geometry.h"
#include "appkit/ns_graphics_context.h"
#include "appkit/ns_image.h"
#include "appkit/ns_image_bitmap_source.h"
#include "appkit/ns_image_deferred_jpeg.h"
#include "appkit/ns_image_rep.h"
#include "appkit/ns_image_rep_selection.h"
#include "coregraphics/cg_bitmap_context.h"
#include "objc/autorelease_pool.h"

namespace {

// Renderings of representations without pixels are capped at this many pixels a side.
constexpr double kMaxRenderSide = 8192;

CGAffineTransform transformOf(NSGraphicsContext* context) {
  return context ? CGContextGetCTM(context->CGContext()) : CGAffineTransformIdentity;
}

// The size of a w x h user-space rectangle in device pixels.
void deviceSize(const CGAffineTransform& t, double w, double h, double* dw, double* dh) {
  *dw = std::fabs(w) * std::hypot(double(t.a), double(t.b));
  *dh = std::fabs(h) * std::hypot(double(t.c), double(t.d));
}

double snapped(double v) {
  const double r = std::round(v);
  return std::fabs(v - r) < 1e-3 ? r : v;
}

NSRect imageBounds(NSSize size) { return NSMakeRect(0, 0, size.width, size.height); }

bool isZeroRect(NSRect r) {
  return r.origin.x == 0 && r.origin.y == 0 && r.size.width == 0 && r.size.height == 0;
}

// The intersection of two rectangles; empty (zero size) when they do not overlap.
NSRect intersection(NSRect a, NSRect b) {
  const float x0 = std::max(NSMinX(a), NSMinX(b)), x1 = std::min(NSMaxX(a), NSMaxX(b));
  const float y0 = std::max(NSMinY(a), NSMinY(b)), y1 = std::min(NSMaxY(a), NSMaxY(b));
  if (!(x1 > x0 && y1 > y0)) return NSZeroRect;
  return NSMakeRect(x0, y0, x1 - x0, y1 - y0);
}

CGFloat clampedFraction(CGFloat fraction) {
  if (!(fraction > 0)) return 0;  // NaN too
  return std::min<CGFloat>(fraction, 1);
}

// A new image (caller releases) of the part source of rep, the representation being
// stretched over an image of imageSize, rendered into pixelsWide x pixelsHigh pixels.
CGImageRef renderRepresentation(NSImageRep* rep, NSSize imageSize, NSRect source, size_t pixelsWide,
                                size_t pixelsHigh) {
  objc::Ref<CGColorSpace> space = objc::Ref<CGColorSpace>::adopt(CGColorSpaceCreateDeviceRGB());
  objc::Ref<CGContext> bitmap = objc::Ref<CGContext>::adopt(CGBitmapContextCreate(
      nullptr, pixelsWide, pixelsHigh, 8, 0, space.get(), kCGImageAlphaPremultipliedLast));
  if (!bitmap) return nullptr;
  CGContextScaleCTM(bitmap.get(), CGFloat(pixelsWide / double(source.size.width)),
                    CGFloat(pixelsHigh / double(source.size.height)));
  CGContextTranslateCTM(bitmap.get(), -source.origin.x, -source.origin.y);
  objc::AutoreleasePool pool;
  objc::Ref<NSGraphicsContext> previous =
      objc::Ref<NSGraphicsContext>::retain(NSGraphicsContext::currentContext());
  NSGraphicsContext::setCurrentContext(
      NSGraphicsContext::graphicsContextWithCGContext_flipped(bitmap.get(), NO));
  struct Restore {
    NSGraphicsContext* previous;
    ~Restore() { NSGraphicsContext::setCurrentContext(previous); }
  } restore{previous.get()};
  rep->drawInRect(imageBounds(imageSize));
  return CGBitmapContextCreateImage(bitmap.get());
}

}  // namespace

NSImageRep* NSImage::bestRepresentationForRect_context_hints(NSRect rect,
                                                             NSGraphicsContext* context,
                                                             NSDictionary*) const {
  decodeDeferred();
  if (reps_.empty()) return nullptr;
  if (NSIsEmptyRect(rect)) rect = imageBounds(size());
  double w = 0, h = 0;
  deviceSize(transformOf(context ? context : NSGraphicsContext::currentContext()), rect.size.width,
             rect.size.height, &w, &h);
  std::vector<voq::appkit::RepresentationPixels> candidates;
  candidates.reserve(reps_.size());
  for (const auto& rep : reps_) {
    if (rep->isKindOfClass(NSBitmapImageRep::classObject()))
      candidates.push_back({rep->pixelsWide(), rep->pixelsHigh()});
    else
      candidates.push_back({0, 0});
  }
  return reps_[voq::appkit::bestRepresentationIndex(candidates, w, h)].get();
}

objc::Ref<NSBitmapImageRep> NSImage::reducedDecoding(NSGraphicsContext* context, NSRect dst,
                                                     NSRect src) const {
  if (!awaitsDecoding() || !context->CGContext()) return {};
  // Only the high-quality reduction, whose filter the reduced decode stays within.
  const NSImageInterpolation quality = context->imageInterpolation();
  if (quality != NSImageInterpolationHigh && quality != NSImageInterpolationDefault) return {};
  const NSSize points = size();  // src is in the image's points, which setSize may change
  if (!(src.size.width > 0 && src.size.height > 0 && points.width > 0 && points.height > 0))
    return {};
  double dw = 0, dh = 0;
  deviceSize(CGContextGetCTM(context->CGContext()), dst.size.width, dst.size.height, &dw, &dh);
  // Device pixels per point of the image, over the image's pixels per point.
  const double pixelsWide = double(deferred_->pixelsWide()),
               pixelsHigh = double(deferred_->pixelsHigh());
  return deferred_->reducedFor(dw / (src.size.width * pixelsWide / points.width),
                               dh / (src.size.height * pixelsHigh / points.height));
}

void NSImage::drawPart(NSGraphicsContext* context, NSRect dst, NSRect src,
                       NSCompositingOperation op, CGFloat fraction, bool asStored) const {
  CGContextRef cg = context->CGContext();
  const NSSize imageSize = size();
  const objc::Ref<NSBitmapImageRep> reduced =
      asStored ? objc::Ref<NSBitmapImageRep>() : reducedDecoding(context, dst, src);
  NSImageRep* rep =
      reduced ? reduced.get() : bestRepresentationForRect_context_hints(dst, context, nullptr);
  if (!rep || !cg) return;
  objc::AutoreleasePool pool;  // the pixels handed to Core Graphics go with it

  // A flipped image shows its representation upside down: the source is given from its
  // top, and the drawing is mirrored about the destination's middle.
  const bool mirrored = flipped_ && !asStored;
  if (mirrored) src.origin.y = imageSize.height - src.origin.y - src.size.height;

  CGContextSaveGState(cg);
  CGContextSetBlendMode(cg, NSCompositingOperationToCGBlendMode(op));
  CGContextSetAlpha(cg, clampedFraction(fraction));
  CGContextSetInterpolationQuality(
      cg, NSImageInterpolationToCGInterpolationQuality(context->imageInterpolation()));
  auto mirrorIfFlipped = [&] {
    if (!mirrored) return;
    CGContextTranslateCTM(cg, 0, 2 * dst.origin.y + dst.size.height);
    CGContextScaleCTM(cg, 1, -1);
  };

  if (rep->isKindOfClass(NSBitmapImageRep::classObject())) {
    auto* bitmap = static_cast<NSBitmapImageRep*>(rep);
    objc::Ref<CGImage> shared =
        objc::Ref<CGImage>::adopt(voq::appkit::createCGImageSharingPixels(bitmap));
    CGImageRef whole = shared ? shared.get() : bitmap->CGImage();
    const double pw = double(CGImageGetWidth(whole)), ph = double(CGImageGetHeight(whole));
    if (whole && pw > 0 && ph > 0) {
      // The source in the bitmap's pixels, rows from the top, widened to whole pixels.
      const double kx = pw / imageSize.width, ky = ph / imageSize.height;
      const double left = snapped(src.origin.x * kx);
      const double right = snapped((src.origin.x + src.size.width) * kx);
      const double top = snapped((imageSize.height - src.origin.y - src.size.height) * ky);
      const double bottom = snapped((imageSize.height - src.origin.y) * ky);
      const double x0 = std::max(0.0, std::floor(left)), x1 = std::min(pw, std::ceil(right));
      const double y0 = std::max(0.0, std::floor(top)), y1 = std::min(ph, std::ceil(bottom));
      if (x1 > x0 && y1 > y0 && right > left && bottom > top) {
        // Destination units per source pixel; the widened part reaches past dst.
        const double ux = dst.size.width / (right - left), uy = dst.size.height / (bottom - top);
        const CGRect drawn = CGRectMake(CGFloat(dst.origin.x - (left - x0) * ux),
                                        CGFloat(dst.origin.y - (y1 - bottom) * uy),
                                        CGFloat((x1 - x0) * ux), CGFloat((y1 - y0) * uy));
        const bool widened = x0 != left || x1 != right || y0 != top || y1 != bottom;
        objc::Ref<CGImage> part;
        if (x0 == 0 && y0 == 0 && x1 == pw && y1 == ph)
          part = objc::Ref<CGImage>::retain(whole);
        else
          part = objc::Ref<CGImage>::adopt(CGImageCreateWithImageInRect(
              whole, CGRectMake(CGFloat(x0), CGFloat(y0), CGFloat(x1 - x0), CGFloat(y1 - y0))));
        if (part) {
          if (widened) CGContextClipToRect(cg, NSRectToCGRect(dst));
          mirrorIfFlipped();
          CGContextDrawImage(cg, drawn, part.get());
        }
      }
    }
  } else {
    double dw = 0, dh = 0;
    deviceSize(CGContextGetCTM(cg), dst.size.width, dst.size.height, &dw, &dh);
    const size_t bw = size_t(std::clamp(std::ceil(dw), 1.0, kMaxRenderSide));
    const size_t bh = size_t(std::clamp(std::ceil(dh), 1.0, kMaxRenderSide));
    objc::Ref<CGImage> rendered =
        objc::Ref<CGImage>::adopt(renderRepresentation(rep, imageSize, src, bw, bh));
    if (rendered) {
      mirrorIfFlipped();
      CGContextDrawImage(cg, NSRectToCGRect(dst), rendered.get());
    }
  }
  CGContextRestoreGState(cg);
}

void NSImage::drawInRect_fromRect_operation_fraction(NSRect rect, NSRect fromRect,
                                                     NSCompositingOperation op,
                                                     CGFloat fraction) const {
  NSGraphicsContext* context = NSGraphicsContext::currentContext();
  const NSSize imageSize = size();
  if (!context || NSIsEmptyRect(rect) || !(imageSize.width > 0 && imageSize.height > 0)) return;
  const NSRect bounds = imageBounds(imageSize);
  if (isZeroRect(fromRect)) fromRect = bounds;
  if (NSIsEmptyRect(fromRect)) return;
  // Clipping the source clips the destination in proportion.
  const NSRect source = intersection(fromRect, bounds);
  if (NSIsEmptyRect(source)) return;
  const double sx = rect.size.width / double(fromRect.size.width);
  const double sy = rect.size.height / double(fromRect.size.height);
  const NSRect destination =
      NSMakeRect(float(rect.origin.x + (source.origin.x - fromRect.origin.x) * sx),
                 float(rect.origin.y + (source.origin.y - fromRect.origin.y) * sy),
                 float(source.size.width * sx), float(source.size.height * sy));
  drawPart(context, destination, source, op, fraction);
}

void NSImage::drawInRect(NSRect rect) const {
  drawInRect_fromRect_operation_fraction(rect, NSZeroRect, NSCompositingOperationSourceOver, 1);
}

void NSImage::drawAtPoint_fromRect_operation_fraction(NSPoint point, NSRect fromRect,
                                                      NSCompositingOperation op,
                                                      CGFloat fraction) const {
  if (isZeroRect(fromRect)) fromRect = imageBounds(size());
  drawInRect_fromRect_operation_fraction(
      NSMakeRect(point.x, point.y, fromRect.size.width, fromRect.size.height), fromRect, op,
      fraction);
}

void NSImage::compositeInBaseSpace(NSPoint point, NSCompositingOperation op,
                                   CGFloat fraction) const {
  NSGraphicsContext* context = NSGraphicsContext::currentContext();
  const NSSize imageSize = size();
  if (!context || !context->CGContext() || !(imageSize.width > 0 && imageSize.height > 0)) return;
  CGContextRef cg = context->CGContext();
  const CGAffineTransform ctm = CGContextGetCTM(cg);
  const CGPoint base = CGPointApplyAffineTransform(NSPointToCGPoint(point), ctm);
  CGContextSaveGState(cg);
  CGContextConcatCTM(cg, CGAffineTransformInvert(ctm));
  drawPart(context, NSMakeRect(base.x, base.y, imageSize.width, imageSize.height),
           imageBounds(imageSize), op, fraction);
  CGContextRestoreGState(cg);
}

void NSImage::compositeToPoint_operation(NSPoint point, NSCompositingOperation op) const {
  compositeInBaseSpace(point, op, 1);
}

void NSImage::compositeToPoint_operation_fraction(NSPoint point, NSCompositingOperation op,
                                                  CGFloat fraction) const {
  compositeInBaseSpace(point, op, fraction);
}

void NSImage::dissolveToPoint_fraction(NSPoint point, CGFloat fraction) const {
  compositeInBaseSpace(point, NSCompositingOperationSourceOver, fraction);
}

CGImageRef NSImage::CGImageForProposedRect_context_hints(NSRect* proposedRect,
                                                         NSGraphicsContext* context,
                                                         NSDictionary* hints) const {
  const NSSize imageSize = size();
  NSRect rect = proposedRect ? *proposedRect : imageBounds(imageSize);
  NSImageRep* rep = bestRepresentationForRect_context_hints(rect, context, hints);
  if (!rep) return nullptr;
  // Bitmaps give an autoreleased copy of their pixels, which stays valid whatever
  // happens to the representation meanwhile.
  if (rep->isKindOfClass(NSBitmapImageRep::classObject()))
    return static_cast<NSBitmapImageRep*>(rep)->CGImage();
  if (!(imageSize.width > 0 && imageSize.height > 0)) return nullptr;
  if (NSIsEmptyRect(rect)) rect = imageBounds(imageSize);
  double dw = 0, dh = 0;
  deviceSize(transformOf(context ? context : NSGraphicsContext::currentContext()), rect.size.width,
             rect.size.height, &dw, &dh);
  CGImageRef image = renderRepresentation(rep, imageSize, imageBounds(imageSize),
                                          size_t(std::clamp(std::ceil(dw), 1.0, kMaxRenderSide)),
                                          size_t(std::clamp(std::ceil(dh), 1.0, kMaxRenderSide)));
  if (image) image->autorelease();
  return image;
}
