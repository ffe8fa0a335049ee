// Blend modes and interpolation qualities of a context's graphics state.
#pragma once

#include <cstdint>

enum CGBlendMode : int32_t {
  kCGBlendModeNormal = 0,
  kCGBlendModeMultiply = 1,
  kCGBlendModeScreen = 2,
  kCGBlendModeOverlay = 3,
  kCGBlendModeDarken = 4,
  kCGBlendModeLighten = 5,
  kCGBlendModeColorDodge = 6,
  kCGBlendModeColorBurn = 7,
  kCGBlendModeSoftLight = 8,
  kCGBlendModeHardLight = 9,
  kCGBlendModeDifference = 10,
  kCGBlendModeExclusion = 11,
  kCGBlendModeHue = 12,
  kCGBlendModeSaturation = 13,
  kCGBlendModeColor = 14,
  kCGBlendModeLuminosity = 15,
  kCGBlendModeClear = 16,            // R = 0
  kCGBlendModeCopy = 17,             // R = S
  kCGBlendModeSourceIn = 18,         // R = S·Da
  kCGBlendModeSourceOut = 19,        // R = S·(1 − Da)
  kCGBlendModeSourceAtop = 20,       // R = S·Da + D·(1 − Sa)
  kCGBlendModeDestinationOver = 21,  // R = S·(1 − Da) + D
  kCGBlendModeDestinationIn = 22,    // R = D·Sa
  kCGBlendModeDestinationOut = 23,   // R = D·(1 − Sa)
  kCGBlendModeDestinationAtop = 24,  // R = S·(1 − Da) + D·Sa
  kCGBlendModeXOR = 25,              // R = S·(1 − Da) + D·(1 − Sa)
  kCGBlendModePlusDarker = 26,       // R = MAX(0, 1 − ((1 − D) + (1 − S)))
  kCGBlendModePlusLighter = 27,      // R = MIN(1, S + D)
};

enum CGInterpolationQuality : int32_t {
  kCGInterpolationDefault = 0,
  kCGInterpolationNone = 1,
  kCGInterpolationLow = 2,
  kCGInterpolationHigh = 3,
  kCGInterpolationMedium = 4,
};
