// NSColorSpace: AppKit's face of a CGColorSpace.
#pragma once

#include "coregraphics/cg_color_space.h"
#include "objc/object.h"

class NSString;

enum NSColorSpaceModel : NSInteger {
  NSColorSpaceModelUnknown = -1,
  NSColorSpaceModelGray = 0,
  NSColorSpaceModelRGB = 1,
  NSColorSpaceModelCMYK = 2,
  NSColorSpaceModelLAB = 3,
  NSColorSpaceModelDeviceN = 4,
  NSColorSpaceModelIndexed = 5,
  NSColorSpaceModelPatterned = 6,
};

class VOQ_EXPORT NSColorSpace : public NSObject {
  VOQ_DECLARE_CLASS(NSColorSpace)
 public:
  // Shared spaces, never released.
  static NSColorSpace* genericRGBColorSpace();
  static NSColorSpace* deviceRGBColorSpace();
  static NSColorSpace* sRGBColorSpace();
  static NSColorSpace* genericGrayColorSpace();
  static NSColorSpace* genericGamma22GrayColorSpace();
  static NSColorSpace* deviceGrayColorSpace();
  static NSColorSpace* genericCMYKColorSpace();
  static NSColorSpace* deviceCMYKColorSpace();

  // Retains space; nil for a null one.
  NSColorSpace* initWithCGColorSpace(CGColorSpaceRef space);

  // The Core Graphics space, owned by the receiver.
  CGColorSpaceRef CGColorSpace() const { return space_.get(); }
  NSColorSpaceModel colorSpaceModel() const;
  NSInteger numberOfColorComponents() const;
  // "Generic RGB", "Device Gray" and the like, autoreleased.
  NSString* localizedName() const;
  bool isEqual(const NSObject* other) const override;
  NSUInteger hash() const override;
  std::string descriptionText() const override;

 protected:
  NSColorSpace() = default;
  ~NSColorSpace() override = default;

 private:
  objc::Ref<::CGColorSpace> space_;
};
