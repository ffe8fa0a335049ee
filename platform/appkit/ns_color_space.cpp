#include "appkit/ns_color_space.h"

#include "foundation/ns_string.h"

VOQ_DEFINE_CLASS(NSColorSpace, NSObject, "initWithCGColorSpace:", "CGColorSpace", "colorSpaceModel",
                 "numberOfColorComponents", "localizedName")

namespace {

NSColorSpace* shared(cg::ColorSpaceKind kind) {
  objc::Ref<CGColorSpace> space = objc::Ref<CGColorSpace>::adopt(cg::createColorSpace(kind));
  NSColorSpace* s = NSColorSpace::alloc()->initWithCGColorSpace(space.get());
  objc::makeImmortal(space.get());
  objc::makeImmortal(s);
  return s;
}

const char* nameOf(cg::ColorSpaceKind kind) {
  switch (kind) {
    case cg::ColorSpaceKind::DeviceRGB:
      return "Device RGB";
    case cg::ColorSpaceKind::DeviceGray:
      return "Device Gray";
    case cg::ColorSpaceKind::DeviceCMYK:
      return "Device CMYK";
    case cg::ColorSpaceKind::GenericRGB:
      return "Generic RGB";
    case cg::ColorSpaceKind::GenericGray:
      return "Generic Gray";
    case cg::ColorSpaceKind::GenericCMYK:
      return "Generic CMYK";
    case cg::ColorSpaceKind::SRGB:
      return "sRGB IEC61966-2.1";
    case cg::ColorSpaceKind::GenericGrayGamma2_2:
      return "Generic Gray Gamma 2.2";
    case cg::ColorSpaceKind::LinearSRGB:
      return "sRGB Linear";
    case cg::ColorSpaceKind::GenericRGBLinear:
      return "Generic RGB Linear";
  }
  return "Unknown";
}

}  // namespace

NSColorSpace* NSColorSpace::genericRGBColorSpace() {
  static NSColorSpace* s = shared(cg::ColorSpaceKind::GenericRGB);
  return s;
}
NSColorSpace* NSColorSpace::deviceRGBColorSpace() {
  static NSColorSpace* s = shared(cg::ColorSpaceKind::DeviceRGB);
  return s;
}
NSColorSpace* NSColorSpace::sRGBColorSpace() {
  static NSColorSpace* s = shared(cg::ColorSpaceKind::SRGB);
  return s;
}
NSColorSpace* NSColorSpace::genericGrayColorSpace() {
  static NSColorSpace* s = shared(cg::ColorSpaceKind::GenericGray);
  return s;
}
NSColorSpace* NSColorSpace::genericGamma22GrayColorSpace() {
  static NSColorSpace* s = shared(cg::ColorSpaceKind::GenericGrayGamma2_2);
  return s;
}
NSColorSpace* NSColorSpace::deviceGrayColorSpace() {
  static NSColorSpace* s = shared(cg::ColorSpaceKind::DeviceGray);
  return s;
}
NSColorSpace* NSColorSpace::genericCMYKColorSpace() {
  static NSColorSpace* s = shared(cg::ColorSpaceKind::GenericCMYK);
  return s;
}
NSColorSpace* NSColorSpace::deviceCMYKColorSpace() {
  static NSColorSpace* s = shared(cg::ColorSpaceKind::DeviceCMYK);
  return s;
}

NSColorSpace* NSColorSpace::initWithCGColorSpace(CGColorSpaceRef space) {
  if (!space) {
    release();
    return nullptr;
  }
  space_ = objc::Ref<::CGColorSpace>::retain(space);
  return this;
}

NSColorSpaceModel NSColorSpace::colorSpaceModel() const {
  switch (space_->model()) {
    case kCGColorSpaceModelMonochrome:
      return NSColorSpaceModelGray;
    case kCGColorSpaceModelRGB:
      return NSColorSpaceModelRGB;
    case kCGColorSpaceModelCMYK:
      return NSColorSpaceModelCMYK;
    default:
      return NSColorSpaceModelUnknown;
  }
}

NSInteger NSColorSpace::numberOfColorComponents() const {
  return NSInteger(space_->numberOfComponents());
}

NSString* NSColorSpace::localizedName() const {
  return NSString::stringWithUTF8String(nameOf(space_->kind()));
}

bool NSColorSpace::isEqual(const NSObject* other) const {
  if (other == this) return true;
  if (!other || !other->isKindOfClass(NSColorSpace::classObject())) return false;
  return space_->isEqual(static_cast<const NSColorSpace*>(other)->space_.get());
}

NSUInteger NSColorSpace::hash() const { return space_->hash(); }

std::string NSColorSpace::descriptionText() const {
  return std::string(nameOf(space_->kind())) + " colorspace";
}

[[maybe_unused]] static const bool voqNSColorSpaceClassMethods = [] {
  NSColorSpace::classObject()->addNativeClassMethods(
      {"genericRGBColorSpace", "deviceRGBColorSpace", "sRGBColorSpace", "genericGrayColorSpace",
       "genericGamma22GrayColorSpace", "deviceGrayColorSpace", "genericCMYKColorSpace",
       "deviceCMYKColorSpace"});
  return true;
}();
