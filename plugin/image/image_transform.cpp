/*
 * Makes scaled or faded copies of an object's NSImage and draws such images into a CGContext given
 * by the host. The copying methods run through transformed and the drawing methods through
 * drawInto; both reach the NSImage with ImageAccessorWithPool and pass it to a lambda that makes
 * the AppKit call. Drawing at a point changes the current context here, whereas drawing into a
 * rectangle is left to DrawIntoCGContextAtRectInternal, which switches contexts itself.
 */
#include "image/image_transform.h"

#include "appkit/ns_graphics_context.h"
#include "appkit/ns_image.h"
#include "bridge/object_wrappers.h"
#include "frame/host_exceptions.h"
#include "image/accessor.h"
#include "image/cgfloat.h"
#include "image/image_additions_scaling.h"
#include "picture/context_drawing.h"

namespace voq {

namespace {

// The image a category method draws, wrapped before the local pool lets it go.
template <class Draw>
REALobject transformed(REALobject object, Draw&& draw) noexcept {
  return ImageAccessorWithPool(object, [&](NSImage* image) { return NewNSImageVOQ(draw(image)); });
}

NSSize sizeOf(double width, double height) {
  return NSMakeSize(NarrowToCGFloat(width), NarrowToCGFloat(height));
}

// Host code's context, checked for nil first; then the drawing of a non-empty object.
template <class Draw>
RBBoolean drawInto(REALobject object, RBInteger cgcontext, Draw&& draw) noexcept {
  return CatchStandardExceptions([&]() -> RBBoolean {
    // Tested before the object is looked at, so a context of 0 raises even when the object is
    // empty.
    if (!cgcontext) {
      RaiseException(kNilObjectException, "CGContext is nil");
      return 0;
    }
    // The integer is taken as the pointer itself and no reference is added, so the host has to
    // keep the context alive for the whole call.
    auto* context = reinterpret_cast<CGContextRef>(cgcontext);
    return ImageAccessorWithPool(
        object, [&](NSImage* image) -> RBBoolean { return draw(image, context) ? 1 : 0; });
  });
}

// The class-side graphics state saved for the life of this object and restored when
// it goes (also when drawing raises), which makes the previous context current again.
class SavedGraphicsState {
 public:
  SavedGraphicsState() { NSGraphicsContext::classSaveGraphicsState(); }
  SavedGraphicsState(const SavedGraphicsState&) = delete;
  SavedGraphicsState& operator=(const SavedGraphicsState&) = delete;
  ~SavedGraphicsState() { NSGraphicsContext::classRestoreGraphicsState(); }
};

}  // namespace

REALobject imageByScalingToSize1(REALobject object, double width, double height) noexcept {
  return transformed(object, [&](NSImage* image) {
    return ImageAdditionsVOQ::imageByScalingToSizeVOQ(image, sizeOf(width, height));
  });
}

REALobject imageByFadingToFraction(REALobject object, double fraction) noexcept {
  return transformed(object, [&](NSImage* image) {
    return ImageAdditionsVOQ::imageByFadingToFraction(image, NarrowToCGFloat(fraction));
  });
}

REALobject imageByScalingToSize2(REALobject object, double width, double height,
                                 double fraction) noexcept {
  return transformed(object, [&](NSImage* image) {
    return ImageAdditionsVOQ::imageByScalingToSizeVOQ_fraction(image, sizeOf(width, height),
                                                               NarrowToCGFloat(fraction));
  });
}

REALobject imageByScalingToSize3(REALobject object, double width, double height, double fraction,
                                 RBBoolean flip, RBBoolean proportionally) noexcept {
  return transformed(object, [&](NSImage* image) {
    // Any nonzero host boolean becomes YES.
    return ImageAdditionsVOQ::imageByScalingToSizeVOQ_fraction_flipImage_proportionally(
        image, sizeOf(width, height), NarrowToCGFloat(fraction), flip ? YES : NO,
        proportionally ? YES : NO);
  });
}

RBBoolean DrawIntoCGContextAtPoint(REALobject object, RBInteger cgcontext, double x, double y,
                                   double sx, double sy, double sourceW, double sourceH,
                                   RBInteger operation, double fraction) noexcept {
  return drawInto(object, cgcontext, [&](NSImage* image, CGContextRef context) {
    // Not flipped means that y grows upwards, which puts (x, y) at the lower left corner of the
    // drawn part.
    NSGraphicsContext* gc = NSGraphicsContext::graphicsContextWithGraphicsPort_flipped(context, NO);
    // Leaves before any state is saved, so there is nothing to restore; host code sees false and
    // no exception.
    if (!gc) return false;
    {
      // drawAtPoint takes no context and draws into the current one, so gc has to be made current,
      // and only after the save, or the restore would bring back gc itself. The inner block ends
      // the save before the flush, which needs no current context because it goes to gc directly.
      SavedGraphicsState saved;
      NSGraphicsContext::setCurrentContext(gc);
      image->drawAtPoint_fromRect_operation_fraction(
          NSMakePoint(NarrowToCGFloat(x), NarrowToCGFloat(y)),
          NSMakeRect(NarrowToCGFloat(sx), NarrowToCGFloat(sy), NarrowToCGFloat(sourceW),
                     NarrowToCGFloat(sourceH)),
          static_cast<NSCompositingOperation>(operation), NarrowToCGFloat(fraction));
    }
    gc->flushGraphics();
    return true;
  });
}

RBBoolean DrawIntoCGContextAtRect(REALobject object, RBInteger cgcontext, double x, double y,
                                  double w, double h, double sourceX, double sourceY,
                                  double sourceW, double sourceH, RBInteger operation,
                                  double fraction) noexcept {
  return drawInto(object, cgcontext, [&](NSImage* image, CGContextRef context) {
    // The doubles go on unchanged, since the callee narrows them itself. The null background keeps
    // the caller's operation and paints nothing beneath the image. A source of 50 by 50 with w and
    // h of 100 comes out at twice its size.
    return DrawIntoCGContextAtRectInternal(image, context, x, y, w, h, sourceX, sourceY, sourceW,
                                           sourceH, static_cast<unsigned>(operation), fraction,
                                           nullptr);
  });
}

}  // namespace voq
