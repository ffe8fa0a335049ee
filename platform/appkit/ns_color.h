// NSColor: a colour in one of AppKit's colour spaces (calibrated or device RGB and
// white, device CMYK, or any NSColorSpace), and the way to make it the current fill.
#pragma once

#include <array>
#include <mutex>

#include "appkit/ns_color_space.h"
#include "coregraphics/cg_color.h"
#include "objc/object.h"

class NSString;

class VOQ_EXPORT NSColor : public NSObject {
  VOQ_DECLARE_CLASS(NSColor)
 public:
  // Autoreleased; components are clamped to 0..1.
  static NSColor* colorWithCalibratedRed_green_blue_alpha(CGFloat red, CGFloat green, CGFloat blue,
                                                          CGFloat alpha);
  static NSColor* colorWithDeviceRed_green_blue_alpha(CGFloat red, CGFloat green, CGFloat blue,
                                                      CGFloat alpha);
  static NSColor* colorWithSRGBRed_green_blue_alpha(CGFloat red, CGFloat green, CGFloat blue,
                                                    CGFloat alpha);
  static NSColor* colorWithCalibratedWhite_alpha(CGFloat white, CGFloat alpha);
  static NSColor* colorWithDeviceWhite_alpha(CGFloat white, CGFloat alpha);
  static NSColor* colorWithDeviceCyan_magenta_yellow_black_alpha(CGFloat cyan, CGFloat magenta,
                                                                 CGFloat yellow, CGFloat black,
                                                                 CGFloat alpha);
  // count must be the space's components plus one (alpha); nil otherwise.
  static NSColor* colorWithColorSpace_components_count(NSColorSpace* space,
                                                       const CGFloat* components, NSInteger count);
  static NSColor* colorWithCGColor(CGColorRef color);  // nil for nil

  // Shared colours, never released. Black, white, clear and the greys are calibrated
  // white, the others calibrated RGB.
  static NSColor* blackColor();
  static NSColor* whiteColor();
  static NSColor* clearColor();
  static NSColor* grayColor();
  static NSColor* lightGrayColor();
  static NSColor* darkGrayColor();
  static NSColor* redColor();
  static NSColor* greenColor();
  static NSColor* blueColor();
  static NSColor* cyanColor();
  static NSColor* yellowColor();
  static NSColor* magentaColor();
  static NSColor* orangeColor();
  static NSColor* purpleColor();
  static NSColor* brownColor();

  // NSCalibratedRGBColorSpace, NSDeviceWhiteColorSpace, NSCustomColorSpace, ...
  NSString* colorSpaceName() const;
  NSColorSpace* colorSpace() const;  // not retained for the caller
  // The colour converted (autoreleased), the receiver itself when already there (or for
  // nil), nil for a space it cannot be converted to.
  NSColor* colorUsingColorSpaceName(NSString* name);
  NSColor* colorUsingColorSpace(NSColorSpace* space);
  NSColor* colorWithAlphaComponent(CGFloat alpha) const;  // autoreleased

  // Raise NSInvalidArgumentException unless the colour is in an RGB space (white for
  // whiteComponent, CMYK for the CMYK ones), as AppKit does.
  CGFloat redComponent() const;
  CGFloat greenComponent() const;
  CGFloat blueComponent() const;
  CGFloat whiteComponent() const;
  CGFloat cyanComponent() const;
  CGFloat magentaComponent() const;
  CGFloat yellowComponent() const;
  CGFloat blackComponent() const;
  CGFloat alphaComponent() const { return c_[size_t(count_ - 1)]; }
  void getRed_green_blue_alpha(CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha) const;
  void getWhite_alpha(CGFloat* white, CGFloat* alpha) const;
  NSInteger numberOfComponents() const { return count_; }
  void getComponents(CGFloat* components) const;

  // The colour as a CGColor, owned by the receiver.
  CGColorRef CGColor() const;

  // Make the colour the fill (and stroke) colour of the current graphics context;
  // nothing without one.
  void set() const;
  void setFill() const;
  void setStroke() const;

  bool isEqual(const NSObject* other) const override;
  NSUInteger hash() const override;
  // "NSCalibratedRGBColorSpace 1 0 0 1", as AppKit prints it.
  std::string descriptionText() const override;

  enum class Kind { CalibratedRGB, DeviceRGB, CalibratedWhite, DeviceWhite, DeviceCMYK, Custom };
  Kind kind() const { return kind_; }

 protected:
  NSColor() = default;
  ~NSColor() override = default;

 private:
  static NSColor* make(Kind kind, std::initializer_list<CGFloat> components);
  static NSColor* shared(Kind kind, std::initializer_list<CGFloat> components);
  bool isRGB() const;
  bool isWhite() const;
  bool isCMYK() const;
  [[noreturn]] void invalidComponent(const char* selector) const;
  std::array<CGFloat, 4> rgba() const;  // straight, converted from any space

  Kind kind_ = Kind::CalibratedRGB;
  std::array<CGFloat, 5> c_{};
  NSInteger count_ = 4;
  objc::Ref<NSColorSpace> custom_;
  mutable std::once_flag cgOnce_;
  mutable objc::Ref<::CGColor> cg_;
};
