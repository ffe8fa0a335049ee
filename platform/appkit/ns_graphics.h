// AppKit's drawing enumerations and rectangle fills (NSGraphics.h): compositing
// operations, image interpolation, colour space names, NSRectFill.
#pragma once

#include "coregraphics/cg_blend_mode.h"
#include "foundation/ns_geometry.h"
#include "objc/types.h"

class NSString;

enum NSCompositingOperation : NSUInteger {
  NSCompositingOperationClear = 0,            // R = 0
  NSCompositingOperationCopy = 1,             // R = S
  NSCompositingOperationSourceOver = 2,       // R = S + D·(1 − Sa)
  NSCompositingOperationSourceIn = 3,         // R = S·Da
  NSCompositingOperationSourceOut = 4,        // R = S·(1 − Da)
  NSCompositingOperationSourceAtop = 5,       // R = S·Da + D·(1 − Sa)
  NSCompositingOperationDestinationOver = 6,  // R = S·(1 − Da) + D
  NSCompositingOperationDestinationIn = 7,    // R = D·Sa
  NSCompositingOperationDestinationOut = 8,   // R = D·(1 − Sa)
  NSCompositingOperationDestinationAtop = 9,  // R = S·(1 − Da) + D·Sa
  NSCompositingOperationXOR = 10,             // R = S·(1 − Da) + D·(1 − Sa)
  NSCompositingOperationPlusDarker = 11,      // R = MAX(0, 1 − ((1 − D) + (1 − S)))
  NSCompositingOperationHighlight = 12,       // deprecated: source over
  NSCompositingOperationPlusLighter = 13,     // R = MIN(1, S + D)
  NSCompositingOperationMultiply = 14,
  NSCompositingOperationScreen = 15,
  NSCompositingOperationOverlay = 16,
  NSCompositingOperationDarken = 17,
  NSCompositingOperationLighten = 18,
  NSCompositingOperationColorDodge = 19,
  NSCompositingOperationColorBurn = 20,
  NSCompositingOperationSoftLight = 21,
  NSCompositingOperationHardLight = 22,
  NSCompositingOperationDifference = 23,
  NSCompositingOperationExclusion = 24,
  NSCompositingOperationHue = 25,
  NSCompositingOperationSaturation = 26,
  NSCompositingOperationColor = 27,
  NSCompositingOperationLuminosity = 28,
};

// The names before 10.12, same values.
constexpr NSCompositingOperation NSCompositeClear = NSCompositingOperationClear;
constexpr NSCompositingOperation NSCompositeCopy = NSCompositingOperationCopy;
constexpr NSCompositingOperation NSCompositeSourceOver = NSCompositingOperationSourceOver;
constexpr NSCompositingOperation NSCompositeSourceIn = NSCompositingOperationSourceIn;
constexpr NSCompositingOperation NSCompositeSourceOut = NSCompositingOperationSourceOut;
constexpr NSCompositingOperation NSCompositeSourceAtop = NSCompositingOperationSourceAtop;
constexpr NSCompositingOperation NSCompositeDestinationOver = NSCompositingOperationDestinationOver;
constexpr NSCompositingOperation NSCompositeDestinationIn = NSCompositingOperationDestinationIn;
constexpr NSCompositingOperation NSCompositeDestinationOut = NSCompositingOperationDestinationOut;
constexpr NSCompositingOperation NSCompositeDestinationAtop = NSCompositingOperationDestinationAtop;
constexpr NSCompositingOperation NSCompositeXOR = NSCompositingOperationXOR;
constexpr NSCompositingOperation NSCompositePlusDarker = NSCompositingOperationPlusDarker;
constexpr NSCompositingOperation NSCompositeHighlight = NSCompositingOperationHighlight;
constexpr NSCompositingOperation NSCompositePlusLighter = NSCompositingOperationPlusLighter;

enum NSImageInterpolation : NSUInteger {
  NSImageInterpolationDefault = 0,
  NSImageInterpolationNone = 1,
  NSImageInterpolationLow = 2,
  NSImageInterpolationHigh = 3,
  NSImageInterpolationMedium = 4,  // after High in value
};

// The Core Graphics blend mode of an operation: highlight draws as source over, and so
// does any value AppKit does not define.
VOQ_EXPORT CGBlendMode NSCompositingOperationToCGBlendMode(NSUInteger operation);
// The interpolation quality of the same number; out-of-range values are the default.
VOQ_EXPORT CGInterpolationQuality
NSImageInterpolationToCGInterpolationQuality(NSUInteger interpolation);

// Colour space names; each string is its own name.
VOQ_EXPORT extern NSString* const NSCalibratedWhiteColorSpace;
VOQ_EXPORT extern NSString* const NSCalibratedRGBColorSpace;
VOQ_EXPORT extern NSString* const NSDeviceWhiteColorSpace;
VOQ_EXPORT extern NSString* const NSDeviceRGBColorSpace;
VOQ_EXPORT extern NSString* const NSDeviceCMYKColorSpace;
VOQ_EXPORT extern NSString* const NSNamedColorSpace;
VOQ_EXPORT extern NSString* const NSPatternColorSpace;
VOQ_EXPORT extern NSString* const NSCustomColorSpace;
VOQ_EXPORT extern NSString* const NSCalibratedBlackColorSpace;  // deprecated
VOQ_EXPORT extern NSString* const NSDeviceBlackColorSpace;      // deprecated

// Fills rect of the current graphics context with its fill colour, replacing what is
// there (copy). Nothing happens without a current context.
VOQ_EXPORT void NSRectFill(NSRect rect);
// The same with the given operation.
VOQ_EXPORT void NSRectFillUsingOperation(NSRect rect, NSCompositingOperation operation);
// Each rectangle in turn, with copy.
VOQ_EXPORT void NSRectFillList(const NSRect* rects, NSInteger count);
