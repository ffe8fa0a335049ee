// Drawing an NSImage, or a rectangle of it, into any Core Graphics context through
// AppKit, optionally over a background colour.
#pragma once

#include "coregraphics/cg_context.h"

class NSColor;
class NSImage;

namespace voq {

// Draws the source rectangle (sx, sy, sw, sh; the image's own coordinates) of image
// into the destination rectangle (x, y, w, h; the context's unflipped coordinates)
// with the compositing operation and fraction. With a background colour the
// destination is filled with it first and the image drawn with source over, whatever
// the operation. A nil context raises "NilObjectException" with "nil context" and
// gives false; false too when AppKit makes no graphics context for the port. A nil
// image draws nothing and gives true. The graphics context current before the call is
// current again afterwards, on every path; AppKit exceptions pass to the caller's
// guard.
bool DrawIntoCGContextAtRectInternal(NSImage* image, CGContextRef context, double x, double y,
                                     double w, double h, double sx, double sy, double sw, double sh,
                                     unsigned operation, double fraction, NSColor* backgroundColor);

}  // namespace voq
