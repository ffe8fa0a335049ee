// Core Graphics geometry. CGFloat is a 32-bit float, as in the 32-bit system the
// plug-in was written for; the structures match Foundation's field for field.
#pragma once

#include "foundation/ns_geometry.h"

using CGFloat = float;

struct CGPoint {
  CGFloat x = 0, y = 0;
};
struct CGSize {
  CGFloat width = 0, height = 0;
};
struct CGRect {
  CGPoint origin;
  CGSize size;
};
struct CGAffineTransform {
  CGFloat a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

constexpr CGPoint CGPointZero{};
constexpr CGSize CGSizeZero{};
constexpr CGRect CGRectZero{};
constexpr CGAffineTransform CGAffineTransformIdentity{};

constexpr CGPoint CGPointMake(CGFloat x, CGFloat y) { return {x, y}; }
constexpr CGSize CGSizeMake(CGFloat w, CGFloat h) { return {w, h}; }
constexpr CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat w, CGFloat h) { return {{x, y}, {w, h}}; }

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
