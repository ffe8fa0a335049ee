#include "coregraphics/cg_path.h"

#include <algorithm>

#include "corefoundation/cf_base.h"

VOQ_DEFINE_CF_CLASS(CGPath, NSObject, cf::newTypeID())

CFTypeID CGPathGetTypeID() { return CGPath::classObject()->cfTypeID; }

namespace {

CGPoint transformed(const CGAffineTransform* m, CGFloat x, CGFloat y) {
  return m ? CGPointApplyAffineTransform({x, y}, *m) : CGPoint{x, y};
}

CGPath* mutableCopy(CGPathRef path, const CGAffineTransform* m) {
  if (!path) return nullptr;
  CGPath* copy = CGPath::alloc()->init();
  for (const CGPath::Element& e : path->elements())
    copy->add(e.type, e.type == kCGPathElementCloseSubpath ? e.point
                                                           : transformed(m, e.point.x, e.point.y));
  return copy;
}

}  // namespace

id CGPath::copy() { return mutableCopy(this, nullptr); }

CGMutablePathRef CGPathCreateMutable() { return CGPath::alloc()->init(); }
CGPathRef CGPathCreateCopy(CGPathRef path) { return mutableCopy(path, nullptr); }
CGMutablePathRef CGPathCreateMutableCopy(CGPathRef path) { return mutableCopy(path, nullptr); }

CGPathRef CGPathRetain(CGPathRef path) {
  if (path) const_cast<CGPath*>(path)->retain();
  return path;
}

void CGPathRelease(CGPathRef path) {
  if (path) const_cast<CGPath*>(path)->release();
}

void CGPathMoveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y) {
  if (path) path->add(kCGPathElementMoveToPoint, transformed(m, x, y));
}

void CGPathAddLineToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y) {
  if (!path) return;
  // A line with no current point starts one, as a move would.
  path->add(path->elements().empty() ? kCGPathElementMoveToPoint : kCGPathElementAddLineToPoint,
            transformed(m, x, y));
}

void CGPathCloseSubpath(CGMutablePathRef path) {
  if (!path || path->elements().empty()) return;
  if (path->elements().back().type == kCGPathElementCloseSubpath) return;
  // The subpath's start, which becomes the current point.
  CGPoint start = path->elements().back().point;
  for (auto it = path->elements().rbegin(); it != path->elements().rend(); ++it)
    if (it->type == kCGPathElementMoveToPoint) {
      start = it->point;
      break;
    }
  path->add(kCGPathElementCloseSubpath, start);
}

void CGPathAddRect(CGMutablePathRef path, const CGAffineTransform* m, CGRect rect) {
  if (!path || CGRectIsNull(rect)) return;
  rect = CGRectStandardize(rect);
  const CGFloat x0 = rect.origin.x, y0 = rect.origin.y;
  const CGFloat x1 = x0 + rect.size.width, y1 = y0 + rect.size.height;
  CGPathMoveToPoint(path, m, x0, y0);
  CGPathAddLineToPoint(path, m, x1, y0);
  CGPathAddLineToPoint(path, m, x1, y1);
  CGPathAddLineToPoint(path, m, x0, y1);
  CGPathCloseSubpath(path);
}

bool CGPathIsEmpty(CGPathRef path) { return !path || path->elements().empty(); }

bool CGPathEqualToPath(CGPathRef a, CGPathRef b) {
  if (a == b) return true;
  if (!a || !b || a->elements().size() != b->elements().size()) return false;
  for (size_t i = 0; i < a->elements().size(); ++i) {
    const auto& x = a->elements()[i];
    const auto& y = b->elements()[i];
    if (x.type != y.type || !CGPointEqualToPoint(x.point, y.point)) return false;
  }
  return true;
}

CGPoint CGPathGetCurrentPoint(CGPathRef path) {
  if (CGPathIsEmpty(path)) return CGPointZero;
  return path->elements().back().point;
}

CGRect CGPathGetBoundingBox(CGPathRef path) {
  if (CGPathIsEmpty(path)) return CGRectNull;
  CGFloat x0 = path->elements()[0].point.x, x1 = x0;
  CGFloat y0 = path->elements()[0].point.y, y1 = y0;
  for (const CGPath::Element& e : path->elements()) {
    x0 = std::min(x0, e.point.x);
    x1 = std::max(x1, e.point.x);
    y0 = std::min(y0, e.point.y);
    y1 = std::max(y1, e.point.y);
  }
  return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

#ifndef VOQ_OLDER_SYSTEM
CGPathRef CGPathCreateCopyByTransformingPath(CGPathRef path, const CGAffineTransform* m) {
  return mutableCopy(path, m);
}

CGRect CGPathGetPathBoundingBox(CGPathRef path) { return CGPathGetBoundingBox(path); }
#endif
