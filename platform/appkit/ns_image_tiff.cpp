// TIFF data of a whole NSImage: one page per representation, bitmaps written as they
// are, other representations rendered at their pixel size (or the image's size).
#include <cmath>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_image.h"
#include "appkit/ns_image_failure.h"
#include "appkit/ns_image_rep.h"
#include "foundation/ns_array.h"

namespace {

// An autoreleased bitmap of rep stretched over an image of imageSize; null when it
// cannot be drawn.
NSBitmapImageRep* renderedBitmap(const NSImage* image, NSImageRep* rep) {
  const NSSize s = image->size();
  if (!(s.width > 0 && s.height > 0)) return nullptr;
  NSInteger w = rep->pixelsWide(), h = rep->pixelsHigh();
  if (w <= 0 || h <= 0) {
    w = NSInteger(std::ceil(s.width));
    h = NSInteger(std::ceil(s.height));
  }
  objc::Ref<NSImage> single =
      objc::Ref<NSImage>::adopt(NSImage::alloc()->initWithSize(NSMakeSize(float(w), float(h))));
  // Drawn through an image of its own, so lockFocus does the rendering.
  objc::Ref<NSImage> source = objc::Ref<NSImage>::adopt(NSImage::alloc()->initWithSize(s));
  source->addRepresentation(rep);
  source->setFlipped(image->isFlipped());
  single->lockFocus();
  source->drawInRect_fromRect_operation_fraction(NSMakeRect(0, 0, float(w), float(h)), NSZeroRect,
                                                 NSCompositingOperationCopy, 1);
  single->unlockFocus();
  auto* bitmap = static_cast<NSBitmapImageRep*>(
      static_cast<NSArray*>(single->representations())->firstObject());
  if (!bitmap) return nullptr;
  bitmap->setSize(s);
  return static_cast<NSBitmapImageRep*>(bitmap->retain()->autorelease());
}

NSArray* bitmapsOf(const NSImage* image) {
  NSMutableArray* bitmaps = NSMutableArray::array();
  for (id object : *image->representations()) {
    auto* rep = static_cast<NSImageRep*>(object);
    NSImageRep* bitmap =
        rep->isKindOfClass(NSBitmapImageRep::classObject()) ? rep : renderedBitmap(image, rep);
    if (bitmap) bitmaps->addObject(bitmap);
  }
  return bitmaps->count() ? bitmaps : nullptr;
}

}  // namespace

NSData* NSImage::TIFFRepresentation() const {
  NSArray* bitmaps = bitmapsOf(this);
  if (!bitmaps) voq::appkit::setImageFailureReason("the image has nothing to draw into a bitmap");
  return bitmaps ? NSBitmapImageRep::TIFFRepresentationOfImageRepsInArray(bitmaps) : nullptr;
}

NSData* NSImage::TIFFRepresentationUsingCompression_factor(NSTIFFCompression compression,
                                                           float factor) const {
  NSArray* bitmaps = bitmapsOf(this);
  if (!bitmaps) voq::appkit::setImageFailureReason("the image has nothing to draw into a bitmap");
  return bitmaps ? NSBitmapImageRep::TIFFRepresentationOfImageRepsInArray_usingCompression_factor(
                       bitmaps, compression, factor)
                 : nullptr;
}
