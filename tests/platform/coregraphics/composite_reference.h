// Reference compositing in floating point, straight from the Porter-Duff formulas:
// S and D premultiplied, components 0..1.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "coregraphics/cg_blend_mode.h"

namespace cgtest {

using Pixel = std::array<double, 4>;  // r, g, b, a (premultiplied)

inline Pixel compositeReference(CGBlendMode mode, const Pixel& s, const Pixel& d) {
  const double sa = s[3], da = d[3];
  Pixel r{};
  for (int k = 0; k < 4; ++k) {
    const double S = s[k], D = d[k];
    double v = 0;
    switch (mode) {
      case kCGBlendModeClear:
        v = 0;
        break;
      case kCGBlendModeCopy:
        v = S;
        break;
      case kCGBlendModeNormal:
        v = S + D * (1 - sa);
        break;
      case kCGBlendModeSourceIn:
        v = S * da;
        break;
      case kCGBlendModeSourceOut:
        v = S * (1 - da);
        break;
      case kCGBlendModeSourceAtop:
        v = S * da + D * (1 - sa);
        break;
      case kCGBlendModeDestinationOver:
        v = S * (1 - da) + D;
        break;
      case kCGBlendModeDestinationIn:
        v = D * sa;
        break;
      case kCGBlendModeDestinationOut:
        v = D * (1 - sa);
        break;
      case kCGBlendModeDestinationAtop:
        v = S * (1 - da) + D * sa;
        break;
      case kCGBlendModeXOR:
        v = S * (1 - da) + D * (1 - sa);
        break;
      case kCGBlendModePlusLighter:
        v = std::min(1.0, S + D);
        break;
      case kCGBlendModePlusDarker: {
        // MAX(0, 1 − ((1 − D) + (1 − S))) on opaque pixels; in general the complements
        // (Sa − S) and (Da − D) are taken from the combined coverage.
        double ao = std::min(1.0, sa + da);
        v = k == 3 ? ao : std::max(0.0, ao - (sa - S) - (da - D));
        break;
      }
      default:
        v = S + D * (1 - sa);
        break;
    }
    r[k] = std::clamp(v, 0.0, 1.0);
  }
  return r;
}

// The Porter-Duff set AppKit names, with the Core Graphics mode each maps to.
struct NamedMode {
  const char* name;
  CGBlendMode mode;
};

inline constexpr NamedMode kPorterDuffModes[] = {
    {"Clear", kCGBlendModeClear},
    {"Copy", kCGBlendModeCopy},
    {"SourceOver", kCGBlendModeNormal},
    {"SourceIn", kCGBlendModeSourceIn},
    {"SourceOut", kCGBlendModeSourceOut},
    {"SourceAtop", kCGBlendModeSourceAtop},
    {"DestinationOver", kCGBlendModeDestinationOver},
    {"DestinationIn", kCGBlendModeDestinationIn},
    {"DestinationOut", kCGBlendModeDestinationOut},
    {"DestinationAtop", kCGBlendModeDestinationAtop},
    {"XOR", kCGBlendModeXOR},
    {"PlusDarker", kCGBlendModePlusDarker},
    {"PlusLighter", kCGBlendModePlusLighter},
};

}  // namespace cgtest
