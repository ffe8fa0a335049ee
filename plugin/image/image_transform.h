// The scaling, fading and drawing methods of NSImageVOQ. The scaling and fading methods
// wrap the image that the category ImageAdditionsVOQ draws (nil for an empty object);
// the drawing methods draw into a CGContextRef that host code passes as an integer
// (0 raises "NilObjectException" with "CGContext is nil"; an empty object gives false).
#pragma once

#include "frame/rb/rb_types.h"

namespace voq {

REALobject imageByScalingToSize1(REALobject object, double width, double height) noexcept;
REALobject imageByFadingToFraction(REALobject object, double fraction) noexcept;
REALobject imageByScalingToSize2(REALobject object, double width, double height,
                                 double fraction) noexcept;
REALobject imageByScalingToSize3(REALobject object, double width, double height, double fraction,
                                 RBBoolean flip, RBBoolean proportionally) noexcept;

// The part (sx, sy, SourceW, SourceH) of the image at its size, its lower left corner
// at (x, y), through drawAtPoint:fromRect:operation:fraction:.
RBBoolean DrawIntoCGContextAtPoint(REALobject object, RBInteger cgcontext, double x, double y,
                                   double sx, double sy, double sourceW, double sourceH,
                                   RBInteger operation, double fraction) noexcept;
// The part (SourceX, SourceY, SourceW, SourceH) scaled into (x, y, w, h).
RBBoolean DrawIntoCGContextAtRect(REALobject object, RBInteger cgcontext, double x, double y,
                                  double w, double h, double sourceX, double sourceY,
                                  double sourceW, double sourceH, RBInteger operation,
                                  double fraction) noexcept;

}  // namespace voq
