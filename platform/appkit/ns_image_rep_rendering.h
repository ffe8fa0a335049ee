// Drawing a representation that has no pixels of its own (a PDF page, a QuickDraw
// picture): the part to draw is rendered at the destination's size in device pixels
// and composited into the current graphics context like a bitmap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "appkit/ns_graphics.h"
#include "coregraphics/cg_geometry.h"
#include "coregraphics/cg_image.h"
#include "foundation/ns_geometry.h"

class NSGraphicsContext;

namespace voq::appkit {

// Renders `part` (in the representation's own space) stretched over width x height
// premultiplied RGBA pixels, rows from the top, cleared beforehand; false when it
// cannot.
using RenderPart =
    std::function<bool(NSRect part, size_t width, size_t height, uint8_t* rgba, size_t rowBytes)>;

// The largest side, in pixels, that one rendering gets.
constexpr double kMaxRenderedSide = 8192;

// Draws `part` into dst of the current context with the operation and fraction (upright
// in a flipped context when respectFlipped). False when there is no current context or
// the rendering fails.
bool drawRenderedPart(NSRect dst, NSRect part, NSCompositingOperation operation, CGFloat fraction,
                      bool respectFlipped, const RenderPart& render);

// Draws image into dst of context's Core Graphics context with the operation, the fraction
// and the context's image interpolation (upright in a flipped context when
// respectFlipped): how every representation ends its drawing.
void compositeImage(NSGraphicsContext* context, CGImageRef image, NSRect dst,
                    NSCompositingOperation operation, CGFloat fraction, bool respectFlipped);

// The part of a representation of `size` points that src names (NSZeroRect or an empty
// rect: all of it), in a content space whose extent is `content`.
NSRect contentPart(NSRect src, NSSize size, NSRect content);

}  // namespace voq::appkit
