#include "coregraphics/cg_color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "corefoundation/cf_base.h"

VOQ_DEFINE_CF_CLASS(CGColor, NSObject, cf::newTypeID())

CFTypeID CGColorGetTypeID() { return CGColor::classObject()->cfTypeID; }

namespace {

float clamp01(float v) {
  if (std::isnan(v)) return 0;
  return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

namespace cg {

std::array<float, 4> rgbaFromComponents(CGColorSpaceModel model, const CGFloat* c) {
  switch (model) {
    case kCGColorSpaceModelMonochrome: {
      float g = clamp01(c[0]);
      return {g, g, g, clamp01(c[1])};
    }
    case kCGColorSpaceModelCMYK: {
      float k = 1 - clamp01(c[3]);
      return {(1 - clamp01(c[0])) * k, (1 - clamp01(c[1])) * k, (1 - clamp01(c[2])) * k,
              clamp01(c[4])};
    }
    case kCGColorSpaceModelRGB:
      return {clamp01(c[0]), clamp01(c[1]), clamp01(c[2]), clamp01(c[3])};
    default:
      return {0, 0, 0, clamp01(c[0])};
  }
}

}  // namespace cg

CGColor* CGColor::initWithSpace_components(CGColorSpaceRef space, const CGFloat* components) {
  size_t n = space ? space->numberOfComponents() : 0;
  if (!space || !components || n + 1 > components_.size() ||
      (space->model() != kCGColorSpaceModelMonochrome && space->model() != kCGColorSpaceModelRGB &&
       space->model() != kCGColorSpaceModelCMYK)) {
    release();
    return nullptr;
  }
  space_ = objc::Ref<CGColorSpace>::retain(space);
  count_ = n + 1;
  for (size_t i = 0; i < count_; ++i) components_[i] = clamp01(components[i]);
  return this;
}

std::array<float, 4> CGColor::rgba() const {
  return cg::rgbaFromComponents(space_->model(), components_.data());
}

bool CGColor::isEqual(const NSObject* other) const {
  if (other == this) return true;
  if (!other || !other->isKindOfClass(CGColor::classObject())) return false;
  auto* o = static_cast<const CGColor*>(other);
  if (!space_->isEqual(o->space_.get()) || count_ != o->count_) return false;
  return std::equal(components_.begin(), components_.begin() + count_, o->components_.begin());
}

std::string CGColor::descriptionText() const {
  std::string text = "<CGColor " + space_->descriptionText() + " (";
  for (size_t i = 0; i < count_; ++i) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, i ? " %g" : "%g", double(components_[i]));
    text += buffer;
  }
  return text + ")>";
}

CGColorRef CGColorCreate(CGColorSpaceRef space, const CGFloat* components) {
  return CGColor::alloc()->initWithSpace_components(space, components);
}

CGColorRef CGColorCreateGenericRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
  objc::Ref<CGColorSpace> space =
      objc::Ref<CGColorSpace>::adopt(cg::createColorSpace(cg::ColorSpaceKind::GenericRGB));
  const CGFloat c[4] = {red, green, blue, alpha};
  return CGColorCreate(space.get(), c);
}

CGColorRef CGColorCreateGenericGray(CGFloat gray, CGFloat alpha) {
  objc::Ref<CGColorSpace> space =
      objc::Ref<CGColorSpace>::adopt(cg::createColorSpace(cg::ColorSpaceKind::GenericGray));
  const CGFloat c[2] = {gray, alpha};
  return CGColorCreate(space.get(), c);
}

CGColorRef CGColorCreateCopy(CGColorRef color) {
  return color ? CGColorCreate(color->colorSpace(), color->components()) : nullptr;
}

CGColorRef CGColorCreateCopyWithAlpha(CGColorRef color, CGFloat alpha) {
  if (!color) return nullptr;
  std::array<CGFloat, 5> c{};
  std::copy(color->components(), color->components() + color->numberOfComponents(), c.begin());
  c[color->numberOfComponents() - 1] = alpha;
  return CGColorCreate(color->colorSpace(), c.data());
}

CGColorRef CGColorRetain(CGColorRef color) {
  if (color) color->retain();
  return color;
}

void CGColorRelease(CGColorRef color) {
  if (color) color->release();
}

bool CGColorEqualToColor(CGColorRef a, CGColorRef b) {
  if (a == b) return true;
  return a && b && a->isEqual(b);
}

size_t CGColorGetNumberOfComponents(CGColorRef color) {
  return color ? color->numberOfComponents() : 0;
}

const CGFloat* CGColorGetComponents(CGColorRef color) {
  return color ? color->components() : nullptr;
}

CGFloat CGColorGetAlpha(CGColorRef color) { return color ? color->alpha() : 0; }

CGColorSpaceRef CGColorGetColorSpace(CGColorRef color) {
  return color ? color->colorSpace() : nullptr;
}
