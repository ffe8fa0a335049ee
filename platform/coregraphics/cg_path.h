// CGPath: a minimal path of straight segments (move, line, close, rectangles), enough to
// be built, transformed and measured. Paths are not filled or stroked here.
#pragma once

#include <vector>

#include "corefoundation/cf_base.h"
#include "coregraphics/cg_affine_transform.h"
#include "objc/object.h"

enum CGPathElementType : int32_t {
  kCGPathElementMoveToPoint = 0,
  kCGPathElementAddLineToPoint = 1,
  kCGPathElementAddQuadCurveToPoint = 2,
  kCGPathElementAddCurveToPoint = 3,
  kCGPathElementCloseSubpath = 4,
};

class VOQ_EXPORT CGPath : public NSObject {
  VOQ_DECLARE_CLASS(CGPath)
 public:
  struct Element {
    CGPathElementType type;
    CGPoint point;  // unused for close
  };

  CGPath* init() { return this; }
  const std::vector<Element>& elements() const { return elements_; }
  void add(CGPathElementType type, CGPoint point) { elements_.push_back({type, point}); }
  id copy() override;  // paths are mutable: a copy is a new path

 protected:
  CGPath() = default;
  ~CGPath() override = default;

 private:
  std::vector<Element> elements_;
};

using CGPathRef = const CGPath*;

VOQ_EXPORT CFTypeID CGPathGetTypeID();
using CGMutablePathRef = CGPath*;

// Each Create returns a new path that the caller releases.
VOQ_EXPORT CGMutablePathRef CGPathCreateMutable();
VOQ_EXPORT CGPathRef CGPathCreateCopy(CGPathRef path);
VOQ_EXPORT CGMutablePathRef CGPathCreateMutableCopy(CGPathRef path);
VOQ_EXPORT CGPathRef CGPathRetain(CGPathRef path);  // null-safe
VOQ_EXPORT void CGPathRelease(CGPathRef path);      // null-safe

// m, when not null, transforms the points before they are added.
VOQ_EXPORT void CGPathMoveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x,
                                  CGFloat y);
VOQ_EXPORT void CGPathAddLineToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x,
                                     CGFloat y);
VOQ_EXPORT void CGPathCloseSubpath(CGMutablePathRef path);
// A closed subpath around rect: its origin, then counter-clockwise in user space.
VOQ_EXPORT void CGPathAddRect(CGMutablePathRef path, const CGAffineTransform* m, CGRect rect);

VOQ_EXPORT bool CGPathIsEmpty(CGPathRef path);
VOQ_EXPORT bool CGPathEqualToPath(CGPathRef a, CGPathRef b);
// The last point added (the subpath's start after a close); CGPointZero when empty.
VOQ_EXPORT CGPoint CGPathGetCurrentPoint(CGPathRef path);
// The box around every point; CGRectNull for an empty path.
VOQ_EXPORT CGRect CGPathGetBoundingBox(CGPathRef path);

// Newer functions, tested for at run time by their callers. A build for an older
// system (VOQ_OLDER_SYSTEM) leaves them out.
#ifndef VOQ_OLDER_SYSTEM
// A new path with every point transformed (m null = identity); null for a null path.
VOQ_EXPORT CGPathRef CGPathCreateCopyByTransformingPath(CGPathRef path, const CGAffineTransform* m);
// The box around the path itself; with straight segments only, that of its points.
VOQ_EXPORT CGRect CGPathGetPathBoundingBox(CGPathRef path);
#endif
