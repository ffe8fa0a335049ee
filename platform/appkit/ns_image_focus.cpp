// lockFocus / unlockFocus: drawing into an image through an offscreen premultiplied
// RGBA bitmap that then replaces the image's representations.
#include "appkit/ns_image_focus.h"

#include <cmath>

#include "appkit/ns_cg_geometry.h"
#include "appkit/ns_color.h"
#include "appkit/ns_graphics.h"
#include "coregraphics/cg_bitmap_context.h"
#include "foundation/ns_exception.h"
#include "objc/autorelease_pool.h"

namespace {

// Offscreen bitmaps larger than this many pixels a side are refused.
constexpr double kMaxFocusSide = 32768;

size_t pixelsFor(float points) {
  const double rounded = std::round(double(points));
  return size_t(std::fabs(points - rounded) < 1e-3 ? rounded : std::ceil(double(points)));
}

}  // namespace

void NSImage::lockFocus() { lockFocusFlipped(flipped_); }

void NSImage::lockFocusFlipped(BOOL flipped) {
  if (!focus_.empty()) {
    // Nested: the same bitmap stays the destination.
    Focus inner{focus_.back().bitmap, focus_.back().context,
                objc::Ref<NSGraphicsContext>::retain(NSGraphicsContext::currentContext())};
    NSGraphicsContext::setCurrentContext(inner.context.get());
    focus_.push_back(std::move(inner));
    return;
  }
  const NSSize s = size();
  if (!(s.width > 0 && s.height > 0 && s.width <= kMaxFocusSide && s.height <= kMaxFocusSide))
    NSException::raise_format(NSImageCacheException,
                              "Cannot lock focus on image %s, because it is size {%g, %g}",
                              descriptionText().c_str(), double(s.width), double(s.height));
  const size_t w = pixelsFor(s.width), h = pixelsFor(s.height);

  objc::AutoreleasePool pool;
  objc::Ref<NSBitmapImageRep> bitmap = objc::Ref<NSBitmapImageRep>::adopt(
      NSBitmapImageRep::alloc()
          ->initWithBitmapDataPlanes_pixelsWide_pixelsHigh_bitsPerSample_samplesPerPixel_hasAlpha_isPlanar_colorSpaceName_bytesPerRow_bitsPerPixel(
              nullptr, NSInteger(w), NSInteger(h), 8, 4, YES, NO, NSCalibratedRGBColorSpace, 0,
              32));
  if (!bitmap || !bitmap->bitmapData())
    NSException::raise_format(NSImageCacheException, "No memory for a %zu x %zu image cache", w, h);
  bitmap->setSize(s);  // its samples start transparent

  objc::Ref<CGColorSpace> space = objc::Ref<CGColorSpace>::adopt(CGColorSpaceCreateDeviceRGB());
  objc::Ref<CGContext> port = objc::Ref<CGContext>::adopt(
      CGBitmapContextCreate(bitmap->bitmapData(), w, h, 8, size_t(bitmap->bytesPerRow()),
                            space.get(), kCGImageAlphaPremultipliedLast));
  if (!port)
    NSException::raise_format(NSImageCacheException, "Cannot make a %zu x %zu image cache", w, h);
  objc::Ref<NSGraphicsContext> context = objc::Ref<NSGraphicsContext>::adopt(
      NSGraphicsContext::alloc()->initWithGraphicsPort_flipped_owner(port.get(), flipped,
                                                                     bitmap.get()));

  // The image's present content, as its representations hold it, under what is drawn
  // next; the background colour where they leave it open.
  CGContextScaleCTM(port.get(), CGFloat(w / double(s.width)), CGFloat(h / double(s.height)));
  const NSRect bounds = NSMakeRect(0, 0, s.width, s.height);
  if (backgroundColor_) {
    CGContextSetFillColorWithColor(port.get(), backgroundColor_->CGColor());
    CGContextFillRect(port.get(), NSRectToCGRect(bounds));
  }
  decodeDeferred();
  if (!reps_.empty())
    drawPart(context.get(), bounds, bounds,
             backgroundColor_ ? NSCompositingOperationSourceOver : NSCompositingOperationCopy, 1,
             true);
  if (flipped) {
    CGContextTranslateCTM(port.get(), 0, s.height);
    CGContextScaleCTM(port.get(), 1, -1);
  }

  Focus focus{bitmap, context,
              objc::Ref<NSGraphicsContext>::retain(NSGraphicsContext::currentContext())};
  NSGraphicsContext::setCurrentContext(context.get());
  focus_.push_back(std::move(focus));
}

void NSImage::unlockFocus() {
  if (focus_.empty()) return;
  Focus focus = std::move(focus_.back());
  focus_.pop_back();
  NSGraphicsContext::setCurrentContext(focus.previous.get());
  if (!focus_.empty()) return;
  focus.context->flushGraphics();
  reps_.clear();
  reps_.push_back(objc::Ref<NSImageRep>::retain(focus.bitmap.get()));
}
