// CGColor: colour components in a colour space, alpha last.
#pragma once

#include <array>

#include "corefoundation/cf_base.h"
#include "coregraphics/cg_color_space.h"
#include "coregraphics/cg_geometry.h"

class VOQ_EXPORT CGColor : public NSObject {
  VOQ_DECLARE_CLASS(CGColor)
 public:
  // Takes space's number of components plus one for alpha, each clamped to 0..1.
  // Fails (null) without a space or for a space with more than four components.
  CGColor* initWithSpace_components(CGColorSpaceRef space, const CGFloat* components);

  CGColorSpaceRef colorSpace() const { return space_.get(); }
  size_t numberOfComponents() const { return count_; }  // alpha included
  const CGFloat* components() const { return components_.data(); }
  CGFloat alpha() const { return components_[count_ - 1]; }
  // Red, green, blue and alpha (grey and CMYK converted), premultiplied not.
  std::array<float, 4> rgba() const;
  bool isEqual(const NSObject* other) const override;
  std::string descriptionText() const override;

 protected:
  CGColor() = default;
  ~CGColor() override = default;

 private:
  objc::Ref<CGColorSpace> space_;
  std::array<CGFloat, 5> components_{};
  size_t count_ = 1;
};

using CGColorRef = CGColor*;

VOQ_EXPORT CFTypeID CGColorGetTypeID();

// Each Create returns a new colour that the caller releases.
VOQ_EXPORT CGColorRef CGColorCreate(CGColorSpaceRef space, const CGFloat* components);
VOQ_EXPORT CGColorRef CGColorCreateGenericRGB(CGFloat red, CGFloat green, CGFloat blue,
                                              CGFloat alpha);
VOQ_EXPORT CGColorRef CGColorCreateGenericGray(CGFloat gray, CGFloat alpha);
VOQ_EXPORT CGColorRef CGColorCreateCopy(CGColorRef color);
VOQ_EXPORT CGColorRef CGColorCreateCopyWithAlpha(CGColorRef color, CGFloat alpha);
VOQ_EXPORT CGColorRef CGColorRetain(CGColorRef color);  // null-safe
VOQ_EXPORT void CGColorRelease(CGColorRef color);       // null-safe
VOQ_EXPORT bool CGColorEqualToColor(CGColorRef a, CGColorRef b);
VOQ_EXPORT size_t CGColorGetNumberOfComponents(CGColorRef color);  // alpha included
VOQ_EXPORT const CGFloat* CGColorGetComponents(CGColorRef color);  // owned by the colour
VOQ_EXPORT CGFloat CGColorGetAlpha(CGColorRef color);
VOQ_EXPORT CGColorSpaceRef CGColorGetColorSpace(CGColorRef color);  // not retained

namespace cg {
// Red, green, blue, alpha of colour components given in a space's model (a null space
// means alpha only: one component). Components are clamped to 0..1.
VOQ_EXPORT std::array<float, 4> rgbaFromComponents(CGColorSpaceModel model,
                                                   const CGFloat* components);
}  // namespace cg
