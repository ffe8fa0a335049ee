// Foundation's geometry types. Fields are 32-bit floats, as in the 32-bit AppKit the
// plug-in was written for.
#pragma once

#include <cstdint>

struct NSPoint {
  float x = 0, y = 0;
};
struct NSSize {
  float width = 0, height = 0;
};
struct NSRect {
  NSPoint origin;
  NSSize size;
};
struct NSRange {
  uint32_t location = 0, length = 0;
};

constexpr NSPoint NSZeroPoint{};
constexpr NSSize NSZeroSize{};
constexpr NSRect NSZeroRect{};

constexpr NSPoint NSMakePoint(float x, float y) { return {x, y}; }
constexpr NSSize NSMakeSize(float w, float h) { return {w, h}; }
constexpr NSRect NSMakeRect(float x, float y, float w, float h) { return {{x, y}, {w, h}}; }
constexpr NSRange NSMakeRange(uint32_t location, uint32_t length) { return {location, length}; }

constexpr float NSMinX(NSRect r) { return r.origin.x; }
constexpr float NSMinY(NSRect r) { return r.origin.y; }
constexpr float NSMaxX(NSRect r) { return r.origin.x + r.size.width; }
constexpr float NSMaxY(NSRect r) { return r.origin.y + r.size.height; }
constexpr float NSWidth(NSRect r) { return r.size.width; }
constexpr float NSHeight(NSRect r) { return r.size.height; }

constexpr bool NSEqualPoints(NSPoint a, NSPoint b) { return a.x == b.x && a.y == b.y; }
constexpr bool NSEqualSizes(NSSize a, NSSize b) {
  return a.width == b.width && a.height == b.height;
}
constexpr bool NSEqualRects(NSRect a, NSRect b) {
  return NSEqualPoints(a.origin, b.origin) && NSEqualSizes(a.size, b.size);
}
constexpr bool NSIsEmptyRect(NSRect r) { return !(r.size.width > 0 && r.size.height > 0); }
