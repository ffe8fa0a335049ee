#include "appkit/ns_image_rep_rendering.h"

#include <algorithm>
#include <cmath>

#include "appkit/ns_cg_geometry.h"
#include "appkit/ns_graphics_context.h"
#include "coregraphics/cg_bitmap_context.h"
#include "coregraphics/cg_context.h"

namespace voq::appkit {

NSRect contentPart(NSRect src, NSSize size, NSRect content) {
  if (NSIsEmptyRect(src) || !(size.width > 0 && size.height > 0)) return content;
  const float kx = content.size.width / size.width, ky = content.size.height / size.height;
  return NSMakeRect(content.origin.x + src.origin.x * kx, content.origin.y + src.origin.y * ky,
                    src.size.width * kx, src.size.height * ky);
}

void compositeImage(NSGraphicsContext* context, CGImageRef image, NSRect dst,
                    NSCompositingOperation operation, CGFloat fraction, bool respectFlipped) {
  CGContextRef cg = context->CGContext();
  CGContextSaveGState(cg);
  CGContextSetBlendMode(cg, NSCompositingOperationToCGBlendMode(operation));
  CGContextSetAlpha(cg, fraction);  // clamped to 0...1 there
  CGContextSetInterpolationQuality(
      cg, NSImageInterpolationToCGInterpolationQuality(context->imageInterpolation()));
  CGRect rect = NSRectToCGRect(dst);
  if (respectFlipped && context->isFlipped()) {
    CGContextTranslateCTM(cg, 0, dst.origin.y + dst.size.height);
    CGContextScaleCTM(cg, 1, -1);
    rect.origin.y = 0;
  }
  CGContextDrawImage(cg, rect, image);
  CGContextRestoreGState(cg);
}

bool drawRenderedPart(NSRect dst, NSRect part, NSCompositingOperation operation, CGFloat fraction,
                      bool respectFlipped, const RenderPart& render) {
  NSGraphicsContext* context = NSGraphicsContext::currentContext();
  if (!context || !context->CGContext()) return false;
  if (NSIsEmptyRect(dst) || NSIsEmptyRect(part)) return true;  // nothing to draw
  CGContextRef cg = context->CGContext();
  const CGAffineTransform t = CGContextGetCTM(cg);
  const double dw = std::fabs(dst.size.width) * std::hypot(double(t.a), double(t.b));
  const double dh = std::fabs(dst.size.height) * std::hypot(double(t.c), double(t.d));
  const size_t w = size_t(std::clamp(std::ceil(dw - 1e-3), 1.0, kMaxRenderedSide));
  const size_t h = size_t(std::clamp(std::ceil(dh - 1e-3), 1.0, kMaxRenderedSide));
  objc::Ref<CGColorSpace> space = objc::Ref<CGColorSpace>::adopt(CGColorSpaceCreateDeviceRGB());
  objc::Ref<::CGContext> pixels = objc::Ref<::CGContext>::adopt(
      CGBitmapContextCreate(nullptr, w, h, 8, 0, space.get(), kCGImageAlphaPremultipliedLast));
  if (!pixels) return false;
  auto* rgba = static_cast<uint8_t*>(CGBitmapContextGetData(pixels.get()));
  if (!rgba || !render(part, w, h, rgba, CGBitmapContextGetBytesPerRow(pixels.get()))) return false;
  objc::Ref<CGImage> image = objc::Ref<CGImage>::adopt(CGBitmapContextCreateImage(pixels.get()));
  if (!image) return false;
  compositeImage(context, image.get(), dst, operation, fraction, respectFlipped);
  return true;
}

}  // namespace voq::appkit
