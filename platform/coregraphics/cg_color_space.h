// CGColorSpace: the colour model of images, contexts and colours. Every RGB space
// (device, generic, sRGB) is treated as sRGB and every grey space as its grey ramp:
// there is no colour matching between them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "corefoundation/cf_base.h"
#include "objc/object.h"

enum CGColorSpaceModel : int32_t {
  kCGColorSpaceModelUnknown = -1,
  kCGColorSpaceModelMonochrome = 0,
  kCGColorSpaceModelRGB = 1,
  kCGColorSpaceModelCMYK = 2,
  kCGColorSpaceModelLab = 3,
  kCGColorSpaceModelDeviceN = 4,
  kCGColorSpaceModelIndexed = 5,
  kCGColorSpaceModelPattern = 6,
};

enum CGColorRenderingIntent : int32_t {
  kCGRenderingIntentDefault = 0,
  kCGRenderingIntentAbsoluteColorimetric = 1,
  kCGRenderingIntentRelativeColorimetric = 2,
  kCGRenderingIntentPerceptual = 3,
  kCGRenderingIntentSaturation = 4,
};

namespace cg {
// The spaces this library knows, by the name Core Graphics gives them.
enum class ColorSpaceKind {
  DeviceRGB,
  DeviceGray,
  DeviceCMYK,
  GenericRGB,
  GenericGray,
  GenericCMYK,
  SRGB,
  GenericGrayGamma2_2,
  LinearSRGB,
  GenericRGBLinear,
};
}  // namespace cg

class VOQ_EXPORT CGColorSpace : public NSObject {
  VOQ_DECLARE_CLASS(CGColorSpace)
 public:
  CGColorSpace* initWithKind(cg::ColorSpaceKind kind);

  cg::ColorSpaceKind kind() const { return kind_; }
  CGColorSpaceModel model() const;
  size_t numberOfComponents() const;
  // The Core Graphics name ("kCGColorSpaceSRGB"); null for device spaces.
  const char* nameText() const;
  // Two spaces are equal when they are the same kind of space.
  bool isEqual(const NSObject* other) const override;
  NSUInteger hash() const override { return static_cast<NSUInteger>(kind_) + 1; }
  std::string descriptionText() const override;

 protected:
  CGColorSpace() = default;
  ~CGColorSpace() override = default;

 private:
  cg::ColorSpaceKind kind_ = cg::ColorSpaceKind::DeviceRGB;
};

using CGColorSpaceRef = CGColorSpace*;

VOQ_EXPORT CFTypeID CGColorSpaceGetTypeID();

// Each returns a new space that the caller releases.
VOQ_EXPORT CGColorSpaceRef CGColorSpaceCreateDeviceRGB();
VOQ_EXPORT CGColorSpaceRef CGColorSpaceCreateDeviceGray();
VOQ_EXPORT CGColorSpaceRef CGColorSpaceCreateDeviceCMYK();

VOQ_EXPORT CGColorSpaceRef CGColorSpaceRetain(CGColorSpaceRef space);  // null-safe
VOQ_EXPORT void CGColorSpaceRelease(CGColorSpaceRef space);            // null-safe
// Colour components of the space, alpha not counted; 0 for null.
VOQ_EXPORT size_t CGColorSpaceGetNumberOfComponents(CGColorSpaceRef space);
VOQ_EXPORT CGColorSpaceModel CGColorSpaceGetModel(CGColorSpaceRef space);

// Names of the spaces, for CGColorSpaceCreateWithName.
VOQ_EXPORT extern const CFStringRef kCGColorSpaceGenericRGB;
VOQ_EXPORT extern const CFStringRef kCGColorSpaceGenericGray;
VOQ_EXPORT extern const CFStringRef kCGColorSpaceGenericCMYK;
VOQ_EXPORT extern const CFStringRef kCGColorSpaceSRGB;
VOQ_EXPORT extern const CFStringRef kCGColorSpaceGenericGrayGamma2_2;
VOQ_EXPORT extern const CFStringRef kCGColorSpaceLinearSRGB;
VOQ_EXPORT extern const CFStringRef kCGColorSpaceGenericRGBLinear;

// A new space for one of the names above; null for any other name.
VOQ_EXPORT CGColorSpaceRef CGColorSpaceCreateWithName(CFStringRef name);
// The space's name (a reference the caller releases), or null for device spaces.
VOQ_EXPORT CFStringRef CGColorSpaceCopyName(CGColorSpaceRef space);
// The same without a reference of the caller's own.
VOQ_EXPORT CFStringRef CGColorSpaceGetName(CGColorSpaceRef space);

namespace cg {
// A new space for a Core Graphics name given as text ("kCGColorSpaceGenericRGB"), null
// for names this library does not know.
VOQ_EXPORT CGColorSpaceRef createColorSpaceNamed(const char* name);
VOQ_EXPORT CGColorSpaceRef createColorSpace(ColorSpaceKind kind);
}  // namespace cg
