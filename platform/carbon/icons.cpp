// System icon references and the flat drawings that stand for the system's icons:
// each icon is a short list of filled shapes in a unit square, drawn back to front
// with 4 x 4 samples per pixel.
#include "carbon/icons.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

VOQ_DEFINE_CLASS(OpaqueIconRef, NSObject)

OpaqueIconRef* OpaqueIconRef::initWithType(OSType iconType) {
  type_ = iconType;
  return this;
}

namespace {

struct Color {
  UInt8 r, g, b;
};

struct Point {
  double x, y;
};

// One filled shape: a rounded rectangle, an ellipse or a polygon (even-odd rule).
struct Shape {
  enum Kind { kRect, kEllipse, kPolygon } kind = kRect;
  Color color{0, 0, 0};
  double a = 0, b = 0, c = 0, d = 0, radius = 0;  // rect: x0 y0 x1 y1; ellipse: cx cy rx ry
  std::vector<Point> points;

  bool contains(double x, double y) const {
    switch (kind) {
      case kRect: {
        if (x < a || x > c || y < b || y > d) return false;
        double cx = std::fmin(std::fmax(x, a + radius), c - radius);
        double cy = std::fmin(std::fmax(y, b + radius), d - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
      }
      case kEllipse: {
        double dx = (x - a) / c, dy = (y - b) / d;
        return dx * dx + dy * dy <= 1.0;
      }
      case kPolygon: {
        bool inside = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
          const Point& p = points[i];
          const Point& q = points[j];
          if ((p.y > y) != (q.y > y) && x < (q.x - p.x) * (y - p.y) / (q.y - p.y) + p.x)
            inside = !inside;
        }
        return inside;
      }
    }
    return false;
  }
};

Shape rect(double x0, double y0, double x1, double y1, double radius, Color color) {
  Shape s;
  s.kind = Shape::kRect;
  s.color = color;
  s.a = x0, s.b = y0, s.c = x1, s.d = y1, s.radius = radius;
  return s;
}

Shape ellipse(double cx, double cy, double rx, double ry, Color color) {
  Shape s;
  s.kind = Shape::kEllipse;
  s.color = color;
  s.a = cx, s.b = cy, s.c = rx, s.d = ry;
  return s;
}

Shape polygon(std::initializer_list<Point> points, Color color) {
  Shape s;
  s.kind = Shape::kPolygon;
  s.color = color;
  s.points = points;
  return s;
}

Shape octagon(double radius, Color color) {
  Shape s;
  s.kind = Shape::kPolygon;
  s.color = color;
  for (int k = 0; k < 8; ++k) {
    double angle = (22.5 + 45.0 * k) * M_PI / 180.0;
    s.points.push_back({0.5 + radius * std::cos(angle), 0.5 + radius * std::sin(angle)});
  }
  return s;
}

constexpr Color kWhite{255, 255, 255};
constexpr Color kBlack{20, 20, 20};

std::vector<Shape> artwork(OSType type) {
  switch (type) {
    case kGenericFolderIcon:
      return {rect(0.08, 0.20, 0.45, 0.34, 0.04, {86, 150, 214}),
              rect(0.08, 0.28, 0.92, 0.84, 0.05, {86, 150, 214}),
              rect(0.08, 0.36, 0.92, 0.84, 0.05, {120, 180, 235})};
    case kGenericDocumentIcon:
      return {
          polygon({{0.20, 0.08}, {0.62, 0.08}, {0.80, 0.26}, {0.80, 0.92}, {0.20, 0.92}},
                  {150, 150, 150}),
          polygon({{0.22, 0.10}, {0.61, 0.10}, {0.78, 0.27}, {0.78, 0.90}, {0.22, 0.90}}, kWhite),
          polygon({{0.61, 0.10}, {0.61, 0.27}, {0.78, 0.27}}, {210, 210, 210}),
          rect(0.30, 0.42, 0.70, 0.45, 0, {200, 200, 200}),
          rect(0.30, 0.54, 0.70, 0.57, 0, {200, 200, 200}),
          rect(0.30, 0.66, 0.62, 0.69, 0, {200, 200, 200})};
    case kGenericApplicationIcon:
      return {rect(0.10, 0.10, 0.90, 0.90, 0.18, {70, 110, 200}),
              polygon({{0.50, 0.22}, {0.78, 0.50}, {0.50, 0.78}, {0.22, 0.50}}, kWhite)};
    case kTrashIcon:
    case kFullTrashIcon: {
      std::vector<Shape> shapes = {
          rect(0.42, 0.09, 0.58, 0.16, 0.02, {130, 130, 135}),
          rect(0.22, 0.14, 0.78, 0.22, 0.02, {130, 130, 135}),
          polygon({{0.26, 0.24}, {0.74, 0.24}, {0.69, 0.90}, {0.31, 0.90}}, {175, 175, 180}),
          rect(0.36, 0.32, 0.39, 0.82, 0, {140, 140, 145}),
          rect(0.485, 0.32, 0.515, 0.82, 0, {140, 140, 145}),
          rect(0.61, 0.32, 0.64, 0.82, 0, {140, 140, 145})};
      if (type == kFullTrashIcon) {
        shapes.push_back(ellipse(0.40, 0.12, 0.12, 0.08, kWhite));
        shapes.push_back(ellipse(0.60, 0.10, 0.10, 0.07, {235, 235, 235}));
      }
      return shapes;
    }
    case kComputerIcon:
      return {rect(0.10, 0.14, 0.90, 0.68, 0.04, {60, 60, 65}),
              rect(0.14, 0.18, 0.86, 0.64, 0.01, {110, 170, 230}),
              polygon({{0.42, 0.68}, {0.58, 0.68}, {0.62, 0.82}, {0.38, 0.82}}, {160, 160, 165}),
              rect(0.28, 0.82, 0.72, 0.86, 0.02, {140, 140, 145})};
    case kAlertCautionIcon:
      return {polygon({{0.50, 0.08}, {0.94, 0.88}, {0.06, 0.88}}, {240, 190, 30}),
              rect(0.46, 0.34, 0.54, 0.64, 0.03, kBlack),
              ellipse(0.50, 0.75, 0.045, 0.045, kBlack)};
    case kAlertNoteIcon:
      return {ellipse(0.50, 0.50, 0.42, 0.42, {40, 120, 230}),
              ellipse(0.50, 0.30, 0.06, 0.06, kWhite), rect(0.45, 0.42, 0.55, 0.76, 0.03, kWhite)};
    case kAlertStopIcon:
      return {octagon(0.44, {210, 40, 40}), rect(0.24, 0.44, 0.76, 0.56, 0.03, kWhite)};
    case kGenericNetworkIcon:
      return {ellipse(0.50, 0.50, 0.42, 0.42, {50, 130, 220}),
              ellipse(0.50, 0.50, 0.18, 0.42, {120, 190, 245}),
              ellipse(0.50, 0.50, 0.14, 0.40, {50, 130, 220}),
              rect(0.08, 0.48, 0.92, 0.52, 0, {120, 190, 245})};
    case kUserIcon:
      return {ellipse(0.50, 0.50, 0.44, 0.44, {170, 170, 175}),
              ellipse(0.50, 0.38, 0.15, 0.16, kWhite), ellipse(0.50, 0.78, 0.25, 0.15, kWhite)};
    default:
      return {};
  }
}

}  // namespace

OSErr GetIconRef(SInt16 /*vRefNum*/, OSType creator, OSType iconType, IconRef* theIconRef) {
  if (!theIconRef) return paramErr;
  *theIconRef = nullptr;
  if ((creator != kSystemIconsCreator && creator != 0) || artwork(iconType).empty())
    return noSuchIconErr;
  *theIconRef = OpaqueIconRef::alloc()->initWithType(iconType);
  return noErr;
}

OSErr AcquireIconRef(IconRef theIconRef) {
  if (!theIconRef) return invalidIconRefErr;
  theIconRef->retain();
  return noErr;
}

OSErr ReleaseIconRef(IconRef theIconRef) {
  if (!theIconRef) return invalidIconRefErr;
  theIconRef->release();
  return noErr;
}

OSErr GetIconRefOwners(IconRef theIconRef, UInt16* owners) {
  if (!theIconRef) return invalidIconRefErr;
  if (!owners) return paramErr;
  NSUInteger count = theIconRef->retainCount();
  *owners = count > 0xFFFF ? 0xFFFF : static_cast<UInt16>(count);
  return noErr;
}

OSType VOQIconRefGetType(IconRef theIconRef) { return theIconRef ? theIconRef->iconType() : 0; }

OSErr VOQIconRefRender(IconRef theIconRef, UInt32 size, UInt8* pixels, size_t bytesPerRow) {
  if (!theIconRef) return invalidIconRefErr;
  if (!pixels || size < 1 || size > 1024 || bytesPerRow < static_cast<size_t>(size) * 4)
    return paramErr;
  const std::vector<Shape> shapes = artwork(theIconRef->iconType());
  constexpr int kGrid = 4;
  for (UInt32 py = 0; py < size; ++py) {
    UInt8* row = pixels + py * bytesPerRow;
    for (UInt32 px = 0; px < size; ++px) {
      unsigned sum[4] = {0, 0, 0, 0};
      for (int sy = 0; sy < kGrid; ++sy) {
        for (int sx = 0; sx < kGrid; ++sx) {
          double x = (px + (sx + 0.5) / kGrid) / size;
          double y = (py + (sy + 0.5) / kGrid) / size;
          for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
            if (!it->contains(x, y)) continue;
            sum[0] += it->color.r;
            sum[1] += it->color.g;
            sum[2] += it->color.b;
            sum[3] += 255;
            break;
          }
        }
      }
      constexpr unsigned kSamples = kGrid * kGrid;
      for (int k = 0; k < 4; ++k)
        row[px * 4 + k] = static_cast<UInt8>((sum[k] + kSamples / 2) / kSamples);
    }
  }
  return noErr;
}
