/*
 * Turns an NSImage into host pictures by letting AppKit draw into memory wrapped in Core Graphics
 * bitmap contexts. NSImageCopyPictureRect clips the rectangle, makes the picture, locks its
 * description and passes the drawing to the GWorld or the console routine, depending on the
 * picture's type. The mask route draws the alpha alone into a byte buffer and writes that out
 * through a PictureWriter. NSImageCopyPictureWithMask makes both pictures and joins them with
 * AddPictureMask. A new picture stays in an ObjectRef until it is complete, so an early return
 * drops it.
 */
#include "picture/image_to_picture.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "appkit/ns_image.h"
#include "appkit/ns_image_rep.h"
#include "coregraphics/cg_bitmap_context.h"
#include "foundation/ns_array.h"
#include "frame/rb/host_refs.h"
#include "frame/rb/rb_entry_points.h"
#include "picture/context_drawing.h"
#include "picture/picture_copies.h"
#include "picture/picture_description.h"
#include "picture/picture_editor.h"
#include "picture/pixel_loops.h"
#include "picture/quickdraw_functions.h"

namespace voq {

namespace {

// AppKit's copy operation: source pixels replace the destination's, alpha included. It has no
// effect when a background colour is passed, since the drawing then uses source over.
constexpr unsigned kCopy = 1;

// A side of the image in whole points, truncated toward zero (0 for NaN and below;
// sizes beyond an int are no picture's).
int truncatedSide(float points) {
  // Written as a negated >= because each comparison with NaN is false; points < 1 would let NaN
  // through to the cast.
  if (!(points >= 1)) return 0;
  // float(INT_MAX) rounds up to 2147483648, which an int can't hold, so equality has to be caught
  // here too. Smaller values are cast: 99.7 gives 99.
  return points >= float(INT_MAX) ? INT_MAX : static_cast<int>(points);
}

struct ImageSize {
  int width = 0, height = 0;
};

// The size of a valid image, or nothing (0 x 0) for a nil or invalid one.
ImageSize validSize(NSImage* image) {
  if (!image || !image->isValid()) return {};
  const NSSize size = image->size();
  return {truncatedSide(size.width), truncatedSide(size.height)};
}

// Either way the result owns one reference: a caller's space is retained, a newly created one
// adopted. Dropping the result therefore leaves the caller's own reference alone.
objc::Ref<CGColorSpace> drawingSpace(CGColorSpaceRef colorSpace) {
  return colorSpace ? objc::Ref<CGColorSpace>::retain(colorSpace)
                    : objc::Ref<CGColorSpace>::adopt(CGColorSpaceCreateDeviceRGB());
}

// Draws the rectangle into a GWorld picture through one context over its pixels.
bool drawIntoGWorld(NSImage* image, const NativeDescription& d, int x, int y, int w, int h,
                    CGColorSpaceRef colorSpace, NSColor* backgroundColor) {
  PixMapHandle pixMap = d.pixMap();
  LockedPixels pixels(pixMap);
  if (!pixels.locked()) return false;
  // The address is read only after the pixels are locked, as QuickDraw may move an unlocked pixel
  // buffer. The context below is declared after the lock and so is destroyed before the pixels are
  // unlocked.
  void* base = qd::GetPixBaseAddr(pixMap);
  const long rowBytes = qd::GetPixRowBytes(pixMap);
  objc::Ref<CGColorSpace> space = drawingSpace(colorSpace);
  if (!base || rowBytes <= 0) return false;
  // Four bytes a pixel with the first one unused. The stride comes from the pixel map, since its
  // rows may be longer than w * 4.
  objc::Ref<CGContext> context = objc::Ref<CGContext>::adopt(CGBitmapContextCreate(
      base, size_t(w), size_t(h), 8, size_t(rowBytes), space.get(), kCGImageAlphaNoneSkipFirst));
  return context && DrawIntoCGContextAtRectInternal(image, context.get(), 0, 0, w, h, x, y, w, h,
                                                    kCopy, 1.0, backgroundColor);
}

// Draws the rectangle into a console record, one context per row of the picture (its
// top row first: source rows run from the rectangle's top down).
bool drawIntoConsoleRecord(NSImage* image, const NativeDescription& d, int x, int y, int w, int h,
                           CGColorSpaceRef colorSpace, NSColor* backgroundColor) {
  objc::Ref<CGColorSpace> space = drawingSpace(colorSpace);
  if (!space || !IsUsableConsoleRecord(d.get().pictureData) || h < 1) return false;
  uint32_t** rows = ConsoleRowTable(d.get().pictureData);
  bool ok = false;
  for (int i = 0; i < h; ++i) {
    // Rows are reached through separate pointers, so one context can't span them. Each context is
    // one pixel high with a stride of exactly w * 4 bytes, and its pixels are 32-bit words in host
    // byte order.
    objc::Ref<CGContext> context = objc::Ref<CGContext>::adopt(
        CGBitmapContextCreate(rows[i], size_t(w), 1, 8, size_t(w) * 4, space.get(),
                              kCGImageAlphaNoneSkipFirst | kCGBitmapByteOrder32Host));
    if (!context) continue;
    // The image's y runs upwards while rows run downwards. With y 10 and h 4, row 0 takes the
    // source line at 13 and row 3 the one at 10.
    ok = DrawIntoCGContextAtRectInternal(image, context.get(), 0, 0, w, 1, x, y + h - 1 - i, w, 1,
                                         kCopy, 1.0, backgroundColor);
  }
  return ok;
}

}  // namespace

REALpicture NSImageCopyPictureRect(NSImage* image, int x, int y, int w, int h,
                                   CGColorSpaceRef colorSpace, NSColor* backgroundColor) {
  if (!image || x < 0 || y < 0 || w < 0 || h < 0) return nullptr;
  const ImageSize size = validSize(image);
  // Negative sizes were refused above, so only 0 is replaced here. The full width is then clipped
  // like a given one: x 30 in an image 100 wide leaves 70.
  if (w <= 0) w = size.width;
  if (h <= 0) h = size.height;
  if (size.width < 1 || size.height < 1) return nullptr;
  // In 64 bits: x + w may pass an int.
  if (int64_t(x) + w > size.width) w = size.width - x;
  // In an image 100 high, y 80 with h 50 reaches 130, so h becomes 20. y 100 leaves 0 and y 150
  // leaves -50; the next test refuses both.
  if (int64_t(y) + h > size.height) h = size.height - y;
  if (w < 1 || h < 1) return nullptr;

  ObjectRef pic(NewPicture32(w, h));
  if (!pic) return nullptr;
  auto* picture = static_cast<REALpicture>(pic.get());
  bool ok = false;
  {
    // The description is locked only inside this block, so it is unlocked again before the cache
    // is cleared and the picture handed over.
    NativeDescription d(picture);
    // The host made the picture at this size; a description that says otherwise is
    // not drawn into.
    if (d.locked() && d.get().width == w && d.get().height == h) {
      if (d.get().pictureType == kPictureTypeGWorld)
        ok = drawIntoGWorld(image, d, x, y, w, h, colorSpace, backgroundColor);
      else if (d.get().pictureType == kPictureTypeConsole)
        ok = drawIntoConsoleRecord(image, d, x, y, w, h, colorSpace, backgroundColor);
    }
  }
  if (!ok) return nullptr;
  REALPictureClearCache(picture);
  return static_cast<REALpicture>(pic.release());
}

REALpicture NSImageCopyPicture(NSImage* image, CGColorSpaceRef colorSpace,
                               NSColor* backgroundColor) {
  return NSImageCopyPictureRect(image, 0, 0, 0, 0, colorSpace, backgroundColor);
}

REALpicture NSImageCopyPictureMask(NSImage* image) {
  const ImageSize size = validSize(image);
  if (size.width < 1 || size.height < 1) return nullptr;
  objc::Ref<CGColorSpace> gray = objc::Ref<CGColorSpace>::adopt(CGColorSpaceCreateDeviceGray());
  if (!gray) return nullptr;
  // Multiplied in 64 bits: 50000 x 50000 is 2500000000, which would overflow an int and is refused
  // here.
  const int64_t n = int64_t(size.width) * size.height;
  if (n < 1 || n > INT_MAX) return nullptr;
  // Zeroed, so a pixel the drawing doesn't touch counts as transparent. The buffer is declared
  // outside the context's block and outlives the context that writes to it.
  std::unique_ptr<uint8_t, decltype(&std::free)> alpha(
      static_cast<uint8_t*>(std::calloc(1, size_t(n))), &std::free);
  if (!alpha) return nullptr;
  {
    // One alpha byte a pixel and a stride equal to the width, so the rows lie without padding, and
    // width and height are enough to walk the buffer.
    objc::Ref<CGContext> context = objc::Ref<CGContext>::adopt(
        CGBitmapContextCreate(alpha.get(), size_t(size.width), size_t(size.height), 8,
                              size_t(size.width), gray.get(), kCGImageAlphaOnly));
    if (!context ||
        !DrawIntoCGContextAtRectInternal(image, context.get(), 0, 0, size.width, size.height, 0, 0,
                                         size.width, size.height, kCopy, 1.0, nullptr))
      return nullptr;
  }
  PictureWriter writer;
  // The writer has its own limit on each side: 40000 x 10 passes the product test above but gives
  // nil here.
  if (!writer.NewPictureWriter(size.width, size.height)) return nullptr;
  WriteMaskPixels(writer, alpha.get(), size.width, size.height);
  return writer.RenderPictureWriter();
}

REALpicture NSImageCopyPictureWithMask(NSImage* image, CGColorSpaceRef colorSpace) {
  bool alpha = false;
  if (NSArray* reps = image ? image->representations() : nullptr) {
    // One representation with alpha is enough, and the search stops there. A nil image skips the
    // loop and gets its nil from NSImageCopyPicture.
    for (NSUInteger i = 0; i < reps->count() && !alpha; ++i)
      alpha = static_cast<NSImageRep*>(reps->objectAtIndex(i))->hasAlpha();
  }
  if (!alpha) return NSImageCopyPicture(image, colorSpace, nullptr);
  ObjectRef mask(NSImageCopyPictureMask(image));
  if (!mask) return nullptr;
  ObjectRef pic(NSImageCopyPicture(image, colorSpace, nullptr));
  if (!pic ||
      !AddPictureMask(static_cast<REALpicture>(pic.get()), static_cast<REALpicture>(mask.get())))
    return nullptr;
  return static_cast<REALpicture>(pic.release());
}

bool AddPictureMask(REALpicture pic, REALpicture mask) {
  if (!pic) return false;
  const int w = GetPictureWidth(pic), h = GetPictureHeight(pic);
  if (w < 1 || h < 1) return false;
  // Tested after the size, so a nil mask succeeds only for a picture that has one.
  if (!mask) return true;
  // The argument 1 makes the mask when the picture has none. The drawing uses the picture's size
  // for both rectangles, so the mask is not scaled to fit.
  ObjectRef target(REALGetPictureMask(pic, 1));
  return target &&
         GraphicsDrawPicture(static_cast<REALpicture>(target.get()), mask, 0, 0, w, h, 0, 0, w, h);
}

REALpicture NSImageCopyPictureRectAlpha(NSImage*, int, int, int, int) { return nullptr; }
REALpicture NSImageCopyPictureAlpha(NSImage*) { return nullptr; }

}  // namespace voq
