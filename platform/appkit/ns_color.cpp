#include "appkit/ns_color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "appkit/ns_graphics.h"
#include "appkit/ns_graphics_context.h"
#include "coregraphics/cg_context.h"
#include "foundation/ns_exception.h"
#include "foundation/ns_string.h"

VOQ_DEFINE_CLASS(NSColor, NSObject, "colorSpaceName", "colorSpace", "colorUsingColorSpaceName:",
                 "colorUsingColorSpace:", "colorWithAlphaComponent:", "redComponent",
                 "greenComponent", "blueComponent", "whiteComponent", "cyanComponent",
                 "magentaComponent", "yellowComponent", "blackComponent", "alphaComponent",
                 "getRed:green:blue:alpha:", "getWhite:alpha:", "numberOfComponents",
                 "getComponents:", "CGColor", "set", "setFill", "setStroke")

[[maybe_unused]] static const bool voqNSColorClassMethods = [] {
  NSColor::classObject()->addNativeClassMethods({"colorWithCalibratedRed:green:blue:alpha:",
                                                 "colorWithDeviceRed:green:blue:alpha:",
                                                 "colorWithSRGBRed:green:blue:alpha:",
                                                 "colorWithCalibratedWhite:alpha:",
                                                 "colorWithDeviceWhite:alpha:",
                                                 "colorWithDeviceCyan:magenta:yellow:black:alpha:",
                                                 "colorWithColorSpace:components:count:",
                                                 "colorWithCGColor:",
                                                 "blackColor",
                                                 "whiteColor",
                                                 "clearColor",
                                                 "grayColor",
                                                 "lightGrayColor",
                                                 "darkGrayColor",
                                                 "redColor",
                                                 "greenColor",
                                                 "blueColor",
                                                 "cyanColor",
                                                 "yellowColor",
                                                 "magentaColor",
                                                 "orangeColor",
                                                 "purpleColor",
                                                 "brownColor"});
  return true;
}();

namespace {

CGFloat clamp01(CGFloat v) { return std::isnan(v) ? 0 : std::clamp(v, CGFloat(0), CGFloat(1)); }

CGFloat luminance(CGFloat r, CGFloat g, CGFloat b) {
  return clamp01(0.299f * r + 0.587f * g + 0.114f * b);
}

}  // namespace

NSColor* NSColor::make(Kind kind, std::initializer_list<CGFloat> components) {
  NSColor* c = alloc();
  c->kind_ = kind;
  c->count_ = NSInteger(components.size());
  std::transform(components.begin(), components.end(), c->c_.begin(), clamp01);
  return c;
}

NSColor* NSColor::shared(Kind kind, std::initializer_list<CGFloat> components) {
  NSColor* c = make(kind, components);
  objc::makeImmortal(c);
  return c;
}

NSColor* NSColor::colorWithCalibratedRed_green_blue_alpha(CGFloat r, CGFloat g, CGFloat b,
                                                          CGFloat a) {
  return static_cast<NSColor*>(make(Kind::CalibratedRGB, {r, g, b, a})->autorelease());
}

NSColor* NSColor::colorWithDeviceRed_green_blue_alpha(CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
  return static_cast<NSColor*>(make(Kind::DeviceRGB, {r, g, b, a})->autorelease());
}

NSColor* NSColor::colorWithSRGBRed_green_blue_alpha(CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
  const CGFloat c[4] = {r, g, b, a};
  return colorWithColorSpace_components_count(NSColorSpace::sRGBColorSpace(), c, 4);
}

NSColor* NSColor::colorWithCalibratedWhite_alpha(CGFloat w, CGFloat a) {
  return static_cast<NSColor*>(make(Kind::CalibratedWhite, {w, a})->autorelease());
}

NSColor* NSColor::colorWithDeviceWhite_alpha(CGFloat w, CGFloat a) {
  return static_cast<NSColor*>(make(Kind::DeviceWhite, {w, a})->autorelease());
}

NSColor* NSColor::colorWithDeviceCyan_magenta_yellow_black_alpha(CGFloat c, CGFloat m, CGFloat y,
                                                                 CGFloat k, CGFloat a) {
  return static_cast<NSColor*>(make(Kind::DeviceCMYK, {c, m, y, k, a})->autorelease());
}

NSColor* NSColor::colorWithColorSpace_components_count(NSColorSpace* space,
                                                       const CGFloat* components, NSInteger count) {
  if (!space || !components || count != space->numberOfColorComponents() + 1 || count > 5)
    return nullptr;
  NSColor* c = make(Kind::Custom, {});
  c->count_ = count;
  for (NSInteger i = 0; i < count; ++i) c->c_[size_t(i)] = clamp01(components[i]);
  c->custom_ = objc::Ref<NSColorSpace>::retain(space);
  return static_cast<NSColor*>(c->autorelease());
}

NSColor* NSColor::colorWithCGColor(CGColorRef color) {
  if (!color) return nullptr;
  objc::Ref<NSColorSpace> space = objc::Ref<NSColorSpace>::adopt(
      NSColorSpace::alloc()->initWithCGColorSpace(color->colorSpace()));
  return colorWithColorSpace_components_count(space.get(), color->components(),
                                              NSInteger(color->numberOfComponents()));
}

NSColor* NSColor::blackColor() {
  static NSColor* c = shared(Kind::CalibratedWhite, {0, 1});
  return c;
}
NSColor* NSColor::whiteColor() {
  static NSColor* c = shared(Kind::CalibratedWhite, {1, 1});
  return c;
}
NSColor* NSColor::clearColor() {
  static NSColor* c = shared(Kind::CalibratedWhite, {0, 0});
  return c;
}
NSColor* NSColor::grayColor() {
  static NSColor* c = shared(Kind::CalibratedWhite, {0.5f, 1});
  return c;
}
NSColor* NSColor::lightGrayColor() {
  static NSColor* c = shared(Kind::CalibratedWhite, {2.0f / 3, 1});
  return c;
}
NSColor* NSColor::darkGrayColor() {
  static NSColor* c = shared(Kind::CalibratedWhite, {1.0f / 3, 1});
  return c;
}
NSColor* NSColor::redColor() {
  static NSColor* c = shared(Kind::CalibratedRGB, {1, 0, 0, 1});
  return c;
}
NSColor* NSColor::greenColor() {
  static NSColor* c = shared(Kind::CalibratedRGB, {0, 1, 0, 1});
  return c;
}
NSColor* NSColor::blueColor() {
  static NSColor* c = shared(Kind::CalibratedRGB, {0, 0, 1, 1});
  return c;
}
NSColor* NSColor::cyanColor() {
  static NSColor* c = shared(Kind::CalibratedRGB, {0, 1, 1, 1});
  return c;
}
NSColor* NSColor::yellowColor() {
  static NSColor* c = shared(Kind::CalibratedRGB, {1, 1, 0, 1});
  return c;
}
NSColor* NSColor::magentaColor() {
  static NSColor* c = shared(Kind::CalibratedRGB, {1, 0, 1, 1});
  return c;
}
NSColor* NSColor::orangeColor() {
  static NSColor* c = shared(Kind::CalibratedRGB, {1, 0.5f, 0, 1});
  return c;
}
NSColor* NSColor::purpleColor() {
  static NSColor* c = shared(Kind::CalibratedRGB, {0.5f, 0, 0.5f, 1});
  return c;
}
NSColor* NSColor::brownColor() {
  static NSColor* c = shared(Kind::CalibratedRGB, {0.6f, 0.4f, 0.2f, 1});
  return c;
}

bool NSColor::isRGB() const {
  return kind_ == Kind::CalibratedRGB || kind_ == Kind::DeviceRGB ||
         (kind_ == Kind::Custom && custom_->colorSpaceModel() == NSColorSpaceModelRGB);
}

bool NSColor::isWhite() const {
  return kind_ == Kind::CalibratedWhite || kind_ == Kind::DeviceWhite ||
         (kind_ == Kind::Custom && custom_->colorSpaceModel() == NSColorSpaceModelGray);
}

bool NSColor::isCMYK() const {
  return kind_ == Kind::DeviceCMYK ||
         (kind_ == Kind::Custom && custom_->colorSpaceModel() == NSColorSpaceModelCMYK);
}

NSString* NSColor::colorSpaceName() const {
  switch (kind_) {
    case Kind::CalibratedRGB:
      return NSCalibratedRGBColorSpace;
    case Kind::DeviceRGB:
      return NSDeviceRGBColorSpace;
    case Kind::CalibratedWhite:
      return NSCalibratedWhiteColorSpace;
    case Kind::DeviceWhite:
      return NSDeviceWhiteColorSpace;
    case Kind::DeviceCMYK:
      return NSDeviceCMYKColorSpace;
    case Kind::Custom:
      return NSCustomColorSpace;
  }
  return NSCustomColorSpace;
}

NSColorSpace* NSColor::colorSpace() const {
  switch (kind_) {
    case Kind::CalibratedRGB:
      return NSColorSpace::genericRGBColorSpace();
    case Kind::DeviceRGB:
      return NSColorSpace::deviceRGBColorSpace();
    case Kind::CalibratedWhite:
      return NSColorSpace::genericGrayColorSpace();
    case Kind::DeviceWhite:
      return NSColorSpace::deviceGrayColorSpace();
    case Kind::DeviceCMYK:
      return NSColorSpace::deviceCMYKColorSpace();
    case Kind::Custom:
      return custom_.get();
  }
  return custom_.get();
}

std::array<CGFloat, 4> NSColor::rgba() const {
  if (isRGB()) return {c_[0], c_[1], c_[2], c_[3]};
  if (isWhite()) return {c_[0], c_[0], c_[0], c_[1]};
  const CGFloat k = 1 - c_[3];
  return {(1 - c_[0]) * k, (1 - c_[1]) * k, (1 - c_[2]) * k, c_[4]};
}

NSColor* NSColor::colorUsingColorSpaceName(NSString* name) {
  if (!name || name->isEqualToString(colorSpaceName())) return this;
  const auto [r, g, b, a] = rgba();
  if (name->isEqualToString(NSCalibratedRGBColorSpace))
    return colorWithCalibratedRed_green_blue_alpha(r, g, b, a);
  if (name->isEqualToString(NSDeviceRGBColorSpace))
    return colorWithDeviceRed_green_blue_alpha(r, g, b, a);
  const CGFloat white = isWhite() ? c_[0] : luminance(r, g, b);
  if (name->isEqualToString(NSCalibratedWhiteColorSpace))
    return colorWithCalibratedWhite_alpha(white, a);
  if (name->isEqualToString(NSDeviceWhiteColorSpace)) return colorWithDeviceWhite_alpha(white, a);
  if (name->isEqualToString(NSDeviceCMYKColorSpace)) {
    const CGFloat k = 1 - std::max({r, g, b});
    if (k >= 1) return colorWithDeviceCyan_magenta_yellow_black_alpha(0, 0, 0, 1, a);
    return colorWithDeviceCyan_magenta_yellow_black_alpha(
        (1 - r - k) / (1 - k), (1 - g - k) / (1 - k), (1 - b - k) / (1 - k), k, a);
  }
  return nullptr;
}

NSColor* NSColor::colorUsingColorSpace(NSColorSpace* space) {
  if (!space || space->isEqual(colorSpace())) return this;
  const auto [r, g, b, a] = rgba();
  switch (space->colorSpaceModel()) {
    case NSColorSpaceModelRGB: {
      const CGFloat c[4] = {r, g, b, a};
      return colorWithColorSpace_components_count(space, c, 4);
    }
    case NSColorSpaceModelGray: {
      const CGFloat c[2] = {isWhite() ? c_[0] : luminance(r, g, b), a};
      return colorWithColorSpace_components_count(space, c, 2);
    }
    case NSColorSpaceModelCMYK: {
      NSColor* cmyk = colorUsingColorSpaceName(NSDeviceCMYKColorSpace);
      return colorWithColorSpace_components_count(space, cmyk->c_.data(), 5);
    }
    default:
      return nullptr;
  }
}

NSColor* NSColor::colorWithAlphaComponent(CGFloat alpha) const {
  NSColor* c = make(kind_, {});
  c->count_ = count_;
  c->c_ = c_;
  c->c_[size_t(count_ - 1)] = clamp01(alpha);
  c->custom_ = custom_;
  return static_cast<NSColor*>(c->autorelease());
}

void NSColor::invalidComponent(const char* selector) const {
  NSException::raise_format(
      NSInvalidArgumentException,
      "*** -%s not valid for the NSColor %s; need to first convert colorspace.", selector,
      descriptionText().c_str());
}

CGFloat NSColor::redComponent() const {
  if (!isRGB()) invalidComponent("redComponent");
  return c_[0];
}
CGFloat NSColor::greenComponent() const {
  if (!isRGB()) invalidComponent("greenComponent");
  return c_[1];
}
CGFloat NSColor::blueComponent() const {
  if (!isRGB()) invalidComponent("blueComponent");
  return c_[2];
}
CGFloat NSColor::whiteComponent() const {
  if (!isWhite()) invalidComponent("whiteComponent");
  return c_[0];
}
CGFloat NSColor::cyanComponent() const {
  if (!isCMYK()) invalidComponent("cyanComponent");
  return c_[0];
}
CGFloat NSColor::magentaComponent() const {
  if (!isCMYK()) invalidComponent("magentaComponent");
  return c_[1];
}
CGFloat NSColor::yellowComponent() const {
  if (!isCMYK()) invalidComponent("yellowComponent");
  return c_[2];
}
CGFloat NSColor::blackComponent() const {
  if (!isCMYK()) invalidComponent("blackComponent");
  return c_[3];
}

void NSColor::getRed_green_blue_alpha(CGFloat* red, CGFloat* green, CGFloat* blue,
                                      CGFloat* alpha) const {
  if (!isRGB()) invalidComponent("getRed:green:blue:alpha:");
  if (red) *red = c_[0];
  if (green) *green = c_[1];
  if (blue) *blue = c_[2];
  if (alpha) *alpha = c_[3];
}

void NSColor::getWhite_alpha(CGFloat* white, CGFloat* alpha) const {
  if (!isWhite()) invalidComponent("getWhite:alpha:");
  if (white) *white = c_[0];
  if (alpha) *alpha = c_[1];
}

void NSColor::getComponents(CGFloat* components) const {
  if (components) std::copy(c_.begin(), c_.begin() + count_, components);
}

CGColorRef NSColor::CGColor() const {
  std::call_once(cgOnce_, [this] {
    cg_ = objc::Ref<::CGColor>::adopt(CGColorCreate(colorSpace()->CGColorSpace(), c_.data()));
    // A shared colour lives for ever, and so does what it holds.
    if (retainCount() == NSUInteger(UINTPTR_MAX)) objc::makeImmortal(cg_.get());
  });
  return cg_.get();
}

void NSColor::setFill() const {
  NSGraphicsContext* gc = NSGraphicsContext::currentContext();
  if (gc) CGContextSetFillColorWithColor(gc->CGContext(), CGColor());
}

void NSColor::setStroke() const {
  NSGraphicsContext* gc = NSGraphicsContext::currentContext();
  if (gc) CGContextSetStrokeColorWithColor(gc->CGContext(), CGColor());
}

void NSColor::set() const {
  setFill();
  setStroke();
}

bool NSColor::isEqual(const NSObject* other) const {
  if (other == this) return true;
  if (!other || !other->isKindOfClass(NSColor::classObject())) return false;
  auto* o = static_cast<const NSColor*>(other);
  if (o->kind_ != kind_ || o->count_ != count_) return false;
  if (kind_ == Kind::Custom && !custom_->isEqual(o->custom_.get())) return false;
  return std::equal(c_.begin(), c_.begin() + count_, o->c_.begin());
}

NSUInteger NSColor::hash() const {
  NSUInteger h = NSUInteger(kind_) * 31;
  for (NSInteger i = 0; i < count_; ++i) h = h * 131 + NSUInteger(std::lround(c_[size_t(i)] * 255));
  return h;
}

std::string NSColor::descriptionText() const {
  std::string text = colorSpaceName()->UTF8String();
  for (NSInteger i = 0; i < count_; ++i) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, " %g", double(c_[size_t(i)]));
    text += buffer;
  }
  return text;
}
