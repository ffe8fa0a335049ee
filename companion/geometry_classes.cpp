#include <cstddef>
#include <cstdint>

#include "class_records.h"
#include "companion_classes.h"

namespace companion {

namespace {

struct Rect {
  float x, y, width, height;
};
struct Size {
  float width, height;
};
struct Point {
  float x, y;
};
struct Range {
  uint32_t location, length;
};

}  // namespace

void RegisterGeometryClasses(int recordVersion) {
  RegisterClass(
      {.name = "NSRectVOQ",
       .dataSize = sizeof(Rect),
       .properties = {{"x", "Single", kDirectAccess, kDirectAccess, offsetof(Rect, x)},
                      {"y", "Single", kDirectAccess, kDirectAccess, offsetof(Rect, y)},
                      {"width", "Single", kDirectAccess, kDirectAccess, offsetof(Rect, width)},
                      {"height", "Single", kDirectAccess, kDirectAccess, offsetof(Rect, height)}}},
      recordVersion);
  RegisterClass(
      {.name = "NSSizeVOQ",
       .dataSize = sizeof(Size),
       .properties = {{"width", "Single", kDirectAccess, kDirectAccess, offsetof(Size, width)},
                      {"height", "Single", kDirectAccess, kDirectAccess, offsetof(Size, height)}}},
      recordVersion);
  RegisterClass({.name = "NSPointVOQ",
                 .dataSize = sizeof(Point),
                 .properties = {{"x", "Single", kDirectAccess, kDirectAccess, offsetof(Point, x)},
                                {"y", "Single", kDirectAccess, kDirectAccess, offsetof(Point, y)}}},
                recordVersion);
  RegisterClass(
      {.name = "NSRangeVOQ",
       .dataSize = sizeof(Range),
       .properties = {{"location", "UInt32", kDirectAccess, kDirectAccess,
                       offsetof(Range, location)},
                      {"length", "UInt32", kDirectAccess, kDirectAccess, offsetof(Range, length)}}},
      recordVersion);
}

}  // namespace companion
