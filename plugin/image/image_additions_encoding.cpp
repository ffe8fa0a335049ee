#include "image/image_additions_encoding.h"

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_color.h"
#include "appkit/ns_graphics.h"
#include "appkit/ns_graphics_context.h"
#include "appkit/ns_image.h"
#include "coregraphics/cg_context.h"
#include "foundation/ns_array.h"
#include "foundation/ns_data.h"
#include "foundation/ns_dictionary.h"
#include "foundation/ns_enumerator.h"
#include "foundation/ns_number.h"

namespace voq::ImageAdditionsVOQ {

namespace {

// unlockFocus on every path out of the drawing, an exception included.
class FocusLock {
 public:
  explicit FocusLock(NSImage* image) : image_(image) { image_->lockFocus(); }
  FocusLock(const FocusLock&) = delete;
  FocusLock& operator=(const FocusLock&) = delete;
  ~FocusLock() { image_->unlockFocus(); }

 private:
  NSImage* image_;
};

// The image flattened onto white, as a new autoreleased image of the same size.
NSImage* flattenedOntoWhite(NSImage* image) {
  NSSize size = image->size();
  NSImage* flat = NSImage::alloc()->initWithSize(size);
  if (!flat) return nullptr;
  flat->autorelease();
  FocusLock focus(flat);
  NSColor::whiteColor()->set();
  NSRectFill(NSMakeRect(0, 0, size.width, size.height));
  image->compositeToPoint_operation(NSZeroPoint, NSCompositeSourceOver);
  return flat;
}

// The bitmap's pixels, which must be opaque, in a new autoreleased bitmap without alpha:
// three samples a pixel (in 32 bits, as drawing wants them), the same size in points.
// Nil when it cannot be made.
NSBitmapImageRep* withoutAlpha(NSBitmapImageRep* bitmap) {
  const NSInteger width = bitmap->pixelsWide(), height = bitmap->pixelsHigh();
  NSBitmapImageRep* opaque =
      NSBitmapImageRep::alloc()
          ->initWithBitmapDataPlanes_pixelsWide_pixelsHigh_bitsPerSample_samplesPerPixel_hasAlpha_isPlanar_colorSpaceName_bytesPerRow_bitsPerPixel(
              nullptr, width, height, 8, 3, NO, NO, NSCalibratedRGBColorSpace, 0, 32);
  if (!opaque) return nullptr;
  opaque->autorelease();
  opaque->setSize(bitmap->size());
  NSGraphicsContext* context = NSGraphicsContext::graphicsContextWithBitmapImageRep(opaque);
  CGImageRef pixels = bitmap->CGImage();
  if (!context || !pixels) return nullptr;
  CGContextDrawImage(context->CGContext(),
                     CGRectMake(0, 0, static_cast<CGFloat>(width), static_cast<CGFloat>(height)),
                     pixels);
  return opaque;
}

// A bitmap decoded from the image's own TIFF data; nil when there is none.
NSBitmapImageRep* bitmapFromTIFF(NSImage* image) {
  NSData* tiff = image->TIFFRepresentation();
  if (!tiff) return nullptr;
  return NSBitmapImageRep::imageRepWithData(tiff);
}

}  // namespace

NSBitmapImageRep* opaqueBitmapImageRepVOQ(NSImage* image) {
  if (!image) return nullptr;
  auto* first = static_cast<NSImageRep*>(image->representations()->objectAtIndex(0));
  if (first && first->isKindOfClass(NSBitmapImageRep::classObject()) && !first->hasAlpha()) {
    return static_cast<NSBitmapImageRep*>(first);
  }
  NSImage* flat = flattenedOntoWhite(image);
  if (!flat) return nullptr;
  NSBitmapImageRep* drawn = nullptr;
  NSEnumerator* reps = flat->representations()->objectEnumerator();
  while (id rep = reps->nextObject()) {
    if (rep->isKindOfClass(NSBitmapImageRep::classObject())) {
      drawn = static_cast<NSBitmapImageRep*>(rep);
      break;
    }
  }
  if (!drawn) drawn = bitmapFromTIFF(flat);
  // The drawing keeps an alpha channel, opaque everywhere; the encoders would write it.
  if (!drawn || !drawn->hasAlpha()) return drawn;
  return withoutAlpha(drawn);
}

NSData* JPEGRepresentationVOQ(NSImage* image) {
  return JPEGRepresentationWithCompressionFactorVOQ(image, kDefaultJPEGCompressionFactorVOQ);
}

NSData* JPEGRepresentationWithCompressionFactorVOQ(NSImage* image, float factor) {
  NSBitmapImageRep* bitmap = opaqueBitmapImageRepVOQ(image);
  if (!bitmap) return nullptr;
  NSDictionary* properties = NSDictionary::dictionaryWithObject_forKey(
      NSNumber::numberWithFloat(factor), NSImageCompressionFactor);
  return bitmap->representationUsingType_properties(NSJPEGFileType, properties);
}

NSData* PNGRepresentationVOQ(NSImage* image) {
  if (!image) return nullptr;
  NSBitmapImageRep* bitmap = bitmapFromTIFF(image);
  if (!bitmap) return nullptr;
  return bitmap->representationUsingType_properties(NSPNGFileType, NSDictionary::dictionary());
}

NSData* BMPRepresentationVOQ(NSImage* image) {
  NSBitmapImageRep* bitmap = opaqueBitmapImageRepVOQ(image);
  if (!bitmap) return nullptr;
  return bitmap->representationUsingType_properties(NSBMPFileType, NSDictionary::dictionary());
}

NSData* GIFRepresentationVOQ(NSImage* image) {
  if (!image) return nullptr;
  NSBitmapImageRep* bitmap = bitmapFromTIFF(image);
  if (!bitmap) return nullptr;
  NSDictionary* properties = NSDictionary::dictionaryWithObject_forKey(
      NSNumber::numberWithBool(true), NSImageDitherTransparency);
  if (!properties) return nullptr;
  NSSize size = image->size();
  // Written so that a NaN counts as not greater than 0.
  if (!(size.width > 0) || !(size.height > 0)) return nullptr;
  return bitmap->representationUsingType_properties(NSGIFFileType, properties);
}

namespace {

// The category's methods as the object model sends them.
id opaqueBitmapImageRepIMP(id self, SEL) {
  return opaqueBitmapImageRepVOQ(static_cast<NSImage*>(self));
}
id JPEGRepresentationIMP(id self, SEL) {
  return JPEGRepresentationVOQ(static_cast<NSImage*>(self));
}
id JPEGRepresentationWithCompressionFactorIMP(id self, SEL, float factor) {
  return JPEGRepresentationWithCompressionFactorVOQ(static_cast<NSImage*>(self), factor);
}
id PNGRepresentationIMP(id self, SEL) { return PNGRepresentationVOQ(static_cast<NSImage*>(self)); }
id BMPRepresentationIMP(id self, SEL) { return BMPRepresentationVOQ(static_cast<NSImage*>(self)); }
id GIFRepresentationIMP(id self, SEL) { return GIFRepresentationVOQ(static_cast<NSImage*>(self)); }

bool addEncodingMethods() {
  Class image = NSImage::classObject();
  class_addMethod(image, "opaqueBitmapImageRepVOQ", reinterpret_cast<IMP>(&opaqueBitmapImageRepIMP),
                  "@@:");
  class_addMethod(image, "JPEGRepresentationVOQ", reinterpret_cast<IMP>(&JPEGRepresentationIMP),
                  "@@:");
  class_addMethod(image, "JPEGRepresentationWithCompressionFactorVOQ:",
                  reinterpret_cast<IMP>(&JPEGRepresentationWithCompressionFactorIMP), "@@:f");
  class_addMethod(image, "PNGRepresentationVOQ", reinterpret_cast<IMP>(&PNGRepresentationIMP),
                  "@@:");
  class_addMethod(image, "BMPRepresentationVOQ", reinterpret_cast<IMP>(&BMPRepresentationIMP),
                  "@@:");
  class_addMethod(image, "GIFRepresentationVOQ", reinterpret_cast<IMP>(&GIFRepresentationIMP),
                  "@@:");
  return true;
}

[[maybe_unused]] const bool kEncodingMethodsAdded = addEncodingMethods();

}  // namespace

}  // namespace voq::ImageAdditionsVOQ
