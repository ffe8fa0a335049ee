#include "image/image_additions_scaling.h"

#include "appkit/ns_graphics_context.h"
#include "appkit/ns_image.h"
#include "objc/class.h"

namespace voq::ImageAdditionsVOQ {

namespace {

// Focus locked on an image for the life of this object, unlocked on every path.
class Focus {
 public:
  explicit Focus(NSImage* image) : image_(image) { image_->lockFocus(); }
  Focus(const Focus&) = delete;
  Focus& operator=(const Focus&) = delete;
  ~Focus() { image_->unlockFocus(); }

 private:
  NSImage* image_;
};

NSSize outputSize(NSSize source, NSSize target, BOOL proportionally) {
  if (!proportionally || source.width == source.height) return target;
  if (source.width > source.height)
    return NSMakeSize(target.width, source.height * (target.width / source.width));
  // Also when either side is NaN.
  return NSMakeSize(source.width * (target.height / source.height), target.height);
}

}  // namespace

NSImage* imageByScalingToSizeVOQ_fraction_flipImage_proportionally(NSImage* image, NSSize size,
                                                                   CGFloat fraction, BOOL flip,
                                                                   BOOL proportionally) {
  if (!image) return nullptr;
  const NSSize source = image->size();
  if (NSEqualSizes(source, size) && fraction == 1.0f && !flip)
    return static_cast<NSImage*>(image->copy()->autorelease());
  const NSSize out = outputSize(source, size, proportionally);
  NSImage* made = NSImage::alloc()->initWithSize(out);
  if (!made) return nullptr;
  made->autorelease();  // before drawing, which may raise
  if (flip) made->setFlipped(YES);
  Focus focus(made);
  NSGraphicsContext::currentContext()->setImageInterpolation(NSImageInterpolationHigh);
  image->drawInRect_fromRect_operation_fraction(NSMakeRect(0, 0, out.width, out.height),
                                                NSMakeRect(0, 0, source.width, source.height),
                                                NSCompositingOperationCopy, fraction);
  return made;
}

NSImage* imageByScalingToSizeVOQ(NSImage* image, NSSize size) {
  return imageByScalingToSizeVOQ_fraction_flipImage_proportionally(image, size, 1.0f, NO, YES);
}

NSImage* imageByScalingToSizeVOQ_fraction(NSImage* image, NSSize size, CGFloat fraction) {
  return imageByScalingToSizeVOQ_fraction_flipImage_proportionally(image, size, fraction, NO, YES);
}

NSImage* imageByFadingToFraction(NSImage* image, CGFloat fraction) {
  if (!image) return nullptr;
  return imageByScalingToSizeVOQ_fraction_flipImage_proportionally(image, image->size(), fraction,
                                                                   NO, NO);
}

namespace {

// The category's methods as the object model sends them.
id scaleIMP(id self, SEL, NSSize size) {
  return imageByScalingToSizeVOQ(static_cast<NSImage*>(self), size);
}
id scaleFractionIMP(id self, SEL, NSSize size, CGFloat fraction) {
  return imageByScalingToSizeVOQ_fraction(static_cast<NSImage*>(self), size, fraction);
}
id fadeIMP(id self, SEL, CGFloat fraction) {
  return imageByFadingToFraction(static_cast<NSImage*>(self), fraction);
}
id scaleFlipIMP(id self, SEL, NSSize size, CGFloat fraction, BOOL flip, BOOL proportionally) {
  return imageByScalingToSizeVOQ_fraction_flipImage_proportionally(
      static_cast<NSImage*>(self), size, fraction, flip, proportionally);
}

bool addScalingMethods() {
  Class image = NSImage::classObject();
  class_addMethod(image, "imageByScalingToSizeVOQ:", reinterpret_cast<IMP>(&scaleIMP),
                  "@@:{_NSSize=ff}");
  class_addMethod(image,
                  "imageByScalingToSizeVOQ:fraction:", reinterpret_cast<IMP>(&scaleFractionIMP),
                  "@@:{_NSSize=ff}f");
  class_addMethod(image, "imageByFadingToFraction:", reinterpret_cast<IMP>(&fadeIMP), "@@:f");
  class_addMethod(image, "imageByScalingToSizeVOQ:fraction:flipImage:proportionally:",
                  reinterpret_cast<IMP>(&scaleFlipIMP), "@@:{_NSSize=ff}fcc");
  return true;
}

[[maybe_unused]] const bool kScalingMethodsAdded = addScalingMethods();

}  // namespace

}  // namespace voq::ImageAdditionsVOQ
