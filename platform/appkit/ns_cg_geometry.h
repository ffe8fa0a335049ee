// Conversions between Foundation's geometry and Core Graphics': the structures match
// field for field. They live here, above both frameworks, which know nothing of each
// other's types.
#pragma once

#include "coregraphics/cg_geometry.h"
#include "foundation/ns_geometry.h"

constexpr CGRect NSRectToCGRect(NSRect r) {
  return {{r.origin.x, r.origin.y}, {r.size.width, r.size.height}};
}
constexpr NSRect NSRectFromCGRect(CGRect r) {
  return {{r.origin.x, r.origin.y}, {r.size.width, r.size.height}};
}
constexpr CGSize NSSizeToCGSize(NSSize s) { return {s.width, s.height}; }
constexpr NSSize NSSizeFromCGSize(CGSize s) { return {s.width, s.height}; }
constexpr CGPoint NSPointToCGPoint(NSPoint p) { return {p.x, p.y}; }
constexpr NSPoint NSPointFromCGPoint(CGPoint p) { return {p.x, p.y}; }
