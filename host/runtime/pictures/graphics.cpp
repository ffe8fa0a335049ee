// The "Graphics" class: drawing into one picture. A graphics object holds a reference to
// its picture; each request for one ("pluginPictureGraphicsGetter", Picture.Graphics)
// makes a new object. Console picture records have none: console applications draw
// nothing.
//
// DrawPicture draws the source rectangle of a picture scaled into the destination
// rectangle, nearest pixel, clipped to both pictures. A source with a mask is blended
// by it: alpha = 255 - the mask's red (white transparent, black opaque); pixels outside
// a smaller mask are opaque. sw and sh of -10000 mean "to the source's right and
// bottom edges". DrawingColor, FillRectangle and Pixel are in graphics_drawing.cpp.
#include <algorithm>
#include <cstring>
#include <vector>

#include "host/runtime/objects/class_builder.h"
#include "host/runtime/pictures/picture_data.h"

namespace voqhost {

namespace {

const HostClass* gGraphicsClass = nullptr;
constexpr intptr_t kToTheEdge = -10000;

void releaseGraphics(REALobjectStruct* g) {
  auto* d = static_cast<GraphicsData*>(runtime()->instanceData(g, gGraphicsClass));
  if (d->picture) runtime()->unlockObject(d->picture, "Graphics");
  d->picture = nullptr;
}

// A new graphics object for the picture (one reference); null for console records and
// pictures without pixels.
REALobjectStruct* newGraphics(REALobjectStruct* picture, const char* who) {
  HostPicture* p = pictureOf(picture, who);
  if (!p || p->console) return nullptr;
  REALobjectStruct* g = runtime()->newObject(gGraphicsClass);
  if (!g) return nullptr;
  runtime()->lockObject(picture, who);
  static_cast<GraphicsData*>(runtime()->instanceData(g, gGraphicsClass))->picture = picture;
  return g;
}

uint8_t blend(uint32_t s, uint32_t d, int shift, uint32_t a) {
  const uint32_t sc = s >> shift & 0xFF, dc = d >> shift & 0xFF;
  return uint8_t((sc * a + dc * (255 - a) + 127) / 255);
}

void DrawPicture(REALobjectStruct* g, REALobjectStruct* image, intptr_t x, intptr_t y, intptr_t w,
                 intptr_t h, intptr_t sx, intptr_t sy, intptr_t sw, intptr_t sh) {
  GraphicsData* gd = graphicsData(g, "Graphics.DrawPicture");
  if (!gd || !image) return;
  HostPicture* dest = pictureOf(gd->picture, "Graphics.DrawPicture");
  HostPicture* src = pictureOf(image, "Graphics.DrawPicture");
  if (!dest || !src) return;
  if (sw == kToTheEdge) sw = src->width - sx;
  if (sh == kToTheEdge) sh = src->height - sy;
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
  const HostPicture* mask = src->mask ? pictureIfAny(src->mask) : nullptr;

  // The source column of each destination column, -1 outside the source.
  const intptr_t x0 = std::max<intptr_t>(0, x), x1 = std::min<intptr_t>(dest->width, x + w);
  if (x1 <= x0) return;
  std::vector<intptr_t> column(size_t(x1 - x0));
  bool everyColumn = x0 == 0 && x1 == dest->width;
  for (intptr_t dx = x0; dx < x1; ++dx) {
    const intptr_t c = sx + ((dx - x) * 2 + 1) * sw / (2 * w);
    column[size_t(dx - x0)] = c >= 0 && c < src->width ? c : -1;
    everyColumn = everyColumn && column[size_t(dx - x0)] >= 0;
  }
  // Whole rows of the same pixels, unscaled and unmasked: copied as they are.
  if (!mask && src != dest && src->samePixelsAs(*dest) && w == sw && h == sh && x == 0 && sx == 0 &&
      w == src->width && w == dest->width) {
    for (intptr_t dy = std::max<intptr_t>(0, y); dy < std::min<intptr_t>(dest->height, y + h);
         ++dy) {
      const intptr_t r = sy + dy - y;
      if (r >= 0 && r < src->height)
        std::memcpy(dest->rawRow(int(dy)), src->rawRow(int(r)), dest->rawRowBytes());
    }
    return;
  }
  // A picture drawn into itself reads what it held before.
  std::vector<uint32_t> snapshot;
  if (src == dest) {
    snapshot.resize(size_t(src->width) * size_t(src->height));
    for (int r = 0; r < src->height; ++r)
      src->readRow(r, &snapshot[size_t(r) * size_t(src->width)], src->width);
  }
  std::vector<uint32_t> srcRow(size_t(src->width)), maskRow(mask ? size_t(mask->width) : 0),
      destRow(size_t(dest->width));
  const intptr_t y0 = std::max<intptr_t>(0, y), y1 = std::min<intptr_t>(dest->height, y + h);
  for (intptr_t dy = y0; dy < y1; ++dy) {
    const intptr_t r = sy + ((dy - y) * 2 + 1) * sh / (2 * h);
    if (r < 0 || r >= src->height) continue;
    const uint32_t* s = srcRow.data();
    if (src == dest)
      s = &snapshot[size_t(r) * size_t(src->width)];
    else
      src->readRow(int(r), srcRow.data(), src->width);
    const bool masked =
        mask && r < mask->height && mask->readRow(int(r), maskRow.data(), mask->width);
    // A row whose every pixel is replaced need not be read first.
    if (masked || !everyColumn) dest->readRow(int(dy), destRow.data(), dest->width);
    for (intptr_t dx = x0; dx < x1; ++dx) {
      const intptr_t c = column[size_t(dx - x0)];
      if (c < 0) continue;
      uint32_t& d = destRow[size_t(dx)];
      const uint32_t a = masked && c < mask->width ? 255 - (maskRow[size_t(c)] >> 16 & 0xFF) : 255;
      if (a == 255)
        d = s[c];
      else if (a != 0)
        d = uint32_t(blend(s[c], d, 16, a)) << 16 | uint32_t(blend(s[c], d, 8, a)) << 8 |
            blend(s[c], d, 0, a);
    }
    dest->writeRow(int(dy), destRow.data(), dest->width);
  }
}

REALobjectStruct* pluginPictureGraphicsGetter(REALobjectStruct* picture) {
  VOQ_HOST_ENTRY("pluginPictureGraphicsGetter") return nullptr;
  if (!picture) return nullptr;
  return newGraphics(picture, "pluginPictureGraphicsGetter");
}

REALobjectStruct* getGraphics(REALobjectStruct* picture, intptr_t) {
  return newGraphics(picture, "Picture.Graphics");
}

void registerGraphicsClass(Runtime& rt) {
  ClassBuilder graphics(rt, "Graphics", nullptr, sizeof(GraphicsData));
  graphics.method(
      "DrawPicture(Image as Picture, x as Integer, y as Integer, w as Integer, h as "
      "Integer, sx as Integer = 0, sy as Integer = 0, sw as Integer = -10000, sh as "
      "Integer = -10000)",
      DrawPicture);
  addGraphicsDrawingMembers(graphics);
  gGraphicsClass = graphics.registerClass();
  rt.setHooks(gGraphicsClass, ClassHooks{&releaseGraphics});
}

const EntryPoint kEntries[] = {
    {"pluginPictureGraphicsGetter", pluginPictureGraphicsGetter},
};

}  // namespace

const HostModule kGraphicsModule{.entries = kEntries, .setUp = registerGraphicsClass};

GraphicsData* graphicsData(REALobjectStruct* g, const char* who) {
  Runtime* rt = runtime();
  ObjectHeader* h = rt->checkedHeader(g, who);
  if (!h) return nullptr;
  if (!h->cls->isSubclassOf(gGraphicsClass)) {
    rt->fault(std::string(who) + ": an object of " + h->cls->name + " is not a Graphics");
    return nullptr;
  }
  return static_cast<GraphicsData*>(rt->instanceData(g, gGraphicsClass));
}

void addPictureGraphicsMembers(ClassBuilder& picture) {
  picture.property("Graphics", "Graphics", getGraphics, nullptr);
}

}  // namespace voqhost
