// What an NSImage keeps while focus is locked on it: the offscreen bitmap that
// receives the drawing, the graphics context over it, and the context to bring back.
#pragma once

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_graphics_context.h"
#include "appkit/ns_image.h"

struct NSImage::Focus {
  objc::Ref<NSBitmapImageRep> bitmap;
  objc::Ref<NSGraphicsContext> context;
  objc::Ref<NSGraphicsContext> previous;
};
