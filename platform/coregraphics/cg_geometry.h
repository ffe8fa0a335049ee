// Core Graphics geometry. CGFloat is a 32-bit float, as in the 32-bit system the
// plug-in was written for; the structures match Foundation's field for field (AppKit
// converts between the two: appkit/ns_cg_geometry.h).
#pragma once

#include "objc/types.h"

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

// The null rectangle: the result of intersecting disjoint rectangles.
VOQ_EXPORT extern const CGRect CGRectNull;
// The rectangle that contains every other (origin at -huge, size 2·huge).
VOQ_EXPORT extern const CGRect CGRectInfinite;

VOQ_EXPORT bool CGRectIsNull(CGRect r);
VOQ_EXPORT bool CGRectIsEmpty(CGRect r);  // null, or zero width or height
VOQ_EXPORT bool CGRectIsInfinite(CGRect r);
VOQ_EXPORT bool CGRectEqualToRect(CGRect a, CGRect b);
VOQ_EXPORT bool CGSizeEqualToSize(CGSize a, CGSize b);
VOQ_EXPORT bool CGPointEqualToPoint(CGPoint a, CGPoint b);
// Same rectangle with a non-negative width and height.
VOQ_EXPORT CGRect CGRectStandardize(CGRect r);
VOQ_EXPORT CGFloat CGRectGetMinX(CGRect r);
VOQ_EXPORT CGFloat CGRectGetMinY(CGRect r);
VOQ_EXPORT CGFloat CGRectGetMaxX(CGRect r);
VOQ_EXPORT CGFloat CGRectGetMaxY(CGRect r);
VOQ_EXPORT CGFloat CGRectGetMidX(CGRect r);
VOQ_EXPORT CGFloat CGRectGetMidY(CGRect r);
VOQ_EXPORT CGFloat CGRectGetWidth(CGRect r);   // never negative
VOQ_EXPORT CGFloat CGRectGetHeight(CGRect r);  // never negative
// CGRectNull when the rectangles do not overlap.
VOQ_EXPORT CGRect CGRectIntersection(CGRect a, CGRect b);
VOQ_EXPORT CGRect CGRectUnion(CGRect a, CGRect b);
// The smallest rectangle with integral edges that contains r.
VOQ_EXPORT CGRect CGRectIntegral(CGRect r);
VOQ_EXPORT CGRect CGRectOffset(CGRect r, CGFloat dx, CGFloat dy);
VOQ_EXPORT CGRect CGRectInset(CGRect r, CGFloat dx, CGFloat dy);
VOQ_EXPORT bool CGRectContainsPoint(CGRect r, CGPoint p);
VOQ_EXPORT bool CGRectIntersectsRect(CGRect a, CGRect b);
