#include "image/image_additions_properties.h"

#include <algorithm>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_image.h"
#include "appkit/ns_image_rep.h"
#include "foundation/ns_array.h"
#include "foundation/ns_dictionary.h"

namespace voq::ImageAdditionsVOQ {

namespace {

using PixelCount = NSInteger (NSImageRep::*)() const;

NSArray* representationsOf(NSImage* image) { return image ? image->representations() : nullptr; }

NSInteger maximumOf(NSImage* image, PixelCount pixels) {
  NSArray* reps = representationsOf(image);
  NSInteger maximum = 0;
  if (!reps) return maximum;
  for (id rep : *reps) {
    if (rep) maximum = std::max(maximum, (static_cast<NSImageRep*>(rep)->*pixels)());
  }
  return maximum;
}

// 0 stands for "nothing taken yet", so a representation of no pixel size starts the
// minimum over.
NSInteger minimumOf(NSImage* image, PixelCount pixels) {
  NSArray* reps = representationsOf(image);
  NSInteger minimum = 0;
  if (!reps) return minimum;
  for (id rep : *reps) {
    if (!rep) continue;
    const NSInteger count = (static_cast<NSImageRep*>(rep)->*pixels)();
    minimum = minimum == 0 ? count : std::min(minimum, count);
  }
  return minimum;
}

}  // namespace

NSDictionary* EXIFData(NSImage* image) {
  NSArray* reps = representationsOf(image);
  if (!reps) return nullptr;
  for (NSUInteger i = 0; i < reps->count(); ++i) {
    id rep = reps->objectAtIndex(i);
    if (!rep->isKindOfClass(NSBitmapImageRep::classObject())) continue;
    if (id exif = static_cast<NSBitmapImageRep*>(rep)->valueForProperty(NSImageEXIFData)) {
      return static_cast<NSDictionary*>(exif);
    }
  }
  return nullptr;
}

NSInteger representationsCount(NSImage* image) {
  NSArray* reps = representationsOf(image);
  return reps ? static_cast<NSInteger>(reps->count()) : 0;
}

NSInteger MaximumWidth(NSImage* image) { return maximumOf(image, &NSImageRep::pixelsWide); }
NSInteger MaximumHeight(NSImage* image) { return maximumOf(image, &NSImageRep::pixelsHigh); }
NSInteger MinimumWidth(NSImage* image) { return minimumOf(image, &NSImageRep::pixelsWide); }
NSInteger MinimumHeight(NSImage* image) { return minimumOf(image, &NSImageRep::pixelsHigh); }

namespace {

// The category's methods as the object model sends them.
template <auto Method>
auto categoryIMP(id self, SEL) {
  return Method(static_cast<NSImage*>(self));
}

template <auto Method>
void add(const char* selector, const char* types) {
  class_addMethod(NSImage::classObject(), selector, reinterpret_cast<IMP>(&categoryIMP<Method>),
                  types);
}

bool addPropertyMethods() {
  add<&EXIFData>("EXIFData", "@@:");
  add<&representationsCount>("representationsCount", "q@:");
  add<&MaximumWidth>("MaximumWidth", "q@:");
  add<&MaximumHeight>("MaximumHeight", "q@:");
  add<&MinimumWidth>("MinimumWidth", "q@:");
  add<&MinimumHeight>("MinimumHeight", "q@:");
  return true;
}

[[maybe_unused]] const bool kPropertyMethodsAdded = addPropertyMethods();

}  // namespace

}  // namespace voq::ImageAdditionsVOQ
