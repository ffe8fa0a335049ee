/*
 * Draws a part of an NSImage, scaled, into a rectangle of a CGContext, on request over a filled
 * background. CurrentContext makes the wrapping NSGraphicsContext current until the function
 * returns, and that context's own graphics state is saved before the fill and restored before the
 * flush.
 */
#include "picture/context_drawing.h"

#include "appkit/ns_color.h"
#include "appkit/ns_graphics_context.h"
#include "appkit/ns_image.h"
#include "frame/host_exceptions.h"

namespace voq {

namespace {

// Makes a context current for its life and brings the one current before back.
class CurrentContext {
 public:
  explicit CurrentContext(NSGraphicsContext* context)
      : previous_(objc::Ref<NSGraphicsContext>::retain(NSGraphicsContext::currentContext())) {
    if (context) NSGraphicsContext::setCurrentContext(context);
  }
  CurrentContext(const CurrentContext&) = delete;
  CurrentContext& operator=(const CurrentContext&) = delete;
  ~CurrentContext() { NSGraphicsContext::setCurrentContext(previous_.get()); }

 private:
  // Holds a reference, so the earlier context stays alive while another one is current.
  objc::Ref<NSGraphicsContext> previous_;
};

}  // namespace

bool DrawIntoCGContextAtRectInternal(NSImage* image, CGContextRef context, double x, double y,
                                     double w, double h, double sx, double sy, double sw, double sh,
                                     unsigned operation, double fraction,
                                     NSColor* backgroundColor) {
  // A background overrides the caller's operation: with a copy, for instance, transparent pixels
  // of the image would replace the fill instead of letting it show.
  if (backgroundColor) operation = NSCompositingOperationSourceOver;
  if (!context) {
    RaiseException(kNilObjectException, "nil context");
    return false;
  }
  NSGraphicsContext* gc = NSGraphicsContext::graphicsContextWithGraphicsPort_flipped(context, NO);
  // With a null gc this changes nothing, and its destructor merely sets the same context again.
  CurrentContext current(gc);
  if (!gc) return false;
  const NSRect destination = NSMakeRect(float(x), float(y), float(w), float(h));
  gc->saveGraphicsState();
  if (backgroundColor) {
    backgroundColor->set();
    NSRectFill(destination);
  }
  // Without an image the background is still painted and the result is still true.
  if (image)
    image->drawInRect_fromRect_operation_fraction(
        destination, NSMakeRect(float(sx), float(sy), float(sw), float(sh)),
        static_cast<NSCompositingOperation>(operation), float(fraction));
  gc->restoreGraphicsState();
  gc->flushGraphics();
  return true;
}

}  // namespace voq
