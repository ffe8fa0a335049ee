#include "appkit/ns_graphics.h"

#include "appkit/ns_cg_geometry.h"
#include "appkit/ns_graphics_context.h"
#include "corefoundation/cf_string.h"
#include "coregraphics/cg_context.h"
#include "foundation/ns_string.h"

NSString* const NSCalibratedWhiteColorSpace = CFSTR("NSCalibratedWhiteColorSpace");
NSString* const NSCalibratedRGBColorSpace = CFSTR("NSCalibratedRGBColorSpace");
NSString* const NSDeviceWhiteColorSpace = CFSTR("NSDeviceWhiteColorSpace");
NSString* const NSDeviceRGBColorSpace = CFSTR("NSDeviceRGBColorSpace");
NSString* const NSDeviceCMYKColorSpace = CFSTR("NSDeviceCMYKColorSpace");
NSString* const NSNamedColorSpace = CFSTR("NSNamedColorSpace");
NSString* const NSPatternColorSpace = CFSTR("NSPatternColorSpace");
NSString* const NSCustomColorSpace = CFSTR("NSCustomColorSpace");
NSString* const NSCalibratedBlackColorSpace = CFSTR("NSCalibratedBlackColorSpace");
NSString* const NSDeviceBlackColorSpace = CFSTR("NSDeviceBlackColorSpace");

CGBlendMode NSCompositingOperationToCGBlendMode(NSUInteger operation) {
  static constexpr CGBlendMode kModes[] = {
      kCGBlendModeClear,
      kCGBlendModeCopy,
      kCGBlendModeNormal,
      kCGBlendModeSourceIn,
      kCGBlendModeSourceOut,
      kCGBlendModeSourceAtop,
      kCGBlendModeDestinationOver,
      kCGBlendModeDestinationIn,
      kCGBlendModeDestinationOut,
      kCGBlendModeDestinationAtop,
      kCGBlendModeXOR,
      kCGBlendModePlusDarker,
      kCGBlendModeNormal,  // highlight
      kCGBlendModePlusLighter,
      kCGBlendModeMultiply,
      kCGBlendModeScreen,
      kCGBlendModeOverlay,
      kCGBlendModeDarken,
      kCGBlendModeLighten,
      kCGBlendModeColorDodge,
      kCGBlendModeColorBurn,
      kCGBlendModeSoftLight,
      kCGBlendModeHardLight,
      kCGBlendModeDifference,
      kCGBlendModeExclusion,
      kCGBlendModeHue,
      kCGBlendModeSaturation,
      kCGBlendModeColor,
      kCGBlendModeLuminosity,
  };
  if (operation >= sizeof kModes / sizeof kModes[0]) return kCGBlendModeNormal;
  return kModes[operation];
}

CGInterpolationQuality NSImageInterpolationToCGInterpolationQuality(NSUInteger interpolation) {
  if (interpolation > NSImageInterpolationMedium) return kCGInterpolationDefault;
  return CGInterpolationQuality(interpolation);  // the two enumerations share their values
}

void NSRectFillUsingOperation(NSRect rect, NSCompositingOperation operation) {
  NSGraphicsContext* gc = NSGraphicsContext::currentContext();
  CGContextRef port = gc ? gc->CGContext() : nullptr;
  if (!port) return;
  CGContextSaveGState(port);
  CGContextSetBlendMode(port, NSCompositingOperationToCGBlendMode(operation));
  CGContextFillRect(port, NSRectToCGRect(rect));
  CGContextRestoreGState(port);
}

void NSRectFill(NSRect rect) { NSRectFillUsingOperation(rect, NSCompositingOperationCopy); }

void NSRectFillList(const NSRect* rects, NSInteger count) {
  if (!rects) return;
  for (NSInteger i = 0; i < count; ++i) NSRectFill(rects[i]);
}
