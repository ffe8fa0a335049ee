// The Graphics members host code draws with besides DrawPicture: "DrawingColor" (a
// field of the graphics object, black when new), "FillRectangle" in that colour, and
// "Pixel" read and written one at a time. Drawing is clipped to the picture: a pixel
// outside it reads as black and is not written. The pictures keep transparency in
// their masks, so a colour's alpha byte is not drawn.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "host/runtime/objects/class_builder.h"
#include "host/runtime/pictures/picture_data.h"

namespace voqhost {

namespace {

HostPicture* targetOf(REALobjectStruct* g, const char* who, GraphicsData** data = nullptr) {
  GraphicsData* d = graphicsData(g, who);
  if (!d) return nullptr;
  if (data) *data = d;
  return pictureOf(d->picture, who, true);
}

void FillRectangle(REALobjectStruct* g, intptr_t x, intptr_t y, intptr_t width, intptr_t height) {
  GraphicsData* d = nullptr;
  HostPicture* p = targetOf(g, "Graphics.FillRectangle", &d);
  if (!p || width <= 0 || height <= 0) return;
  const intptr_t x0 = std::max<intptr_t>(0, x), x1 = std::min<intptr_t>(p->width, x + width);
  const intptr_t y0 = std::max<intptr_t>(0, y), y1 = std::min<intptr_t>(p->height, y + height);
  if (x1 <= x0 || y1 <= y0) return;
  std::vector<uint32_t> row(size_t(p->width));
  for (intptr_t r = y0; r < y1; ++r) {
    p->readRow(int(r), row.data(), p->width);
    std::fill(row.begin() + x0, row.begin() + x1, d->drawingColor & 0x00FFFFFF);
    p->writeRow(int(r), row.data(), p->width);
  }
}

uint32_t Pixel(REALobjectStruct* g, intptr_t x, intptr_t y) {
  uint32_t rgb = 0;
  if (HostPicture* p = targetOf(g, "Graphics.Pixel")) readPixel(*p, x, y, &rgb);
  return rgb;
}

void setPixel(REALobjectStruct* g, intptr_t x, intptr_t y, uint32_t color) {
  if (HostPicture* p = targetOf(g, "Graphics.Pixel")) writePixel(*p, x, y, color);
}

}  // namespace

void addGraphicsDrawingMembers(ClassBuilder& graphics) {
  graphics.field("DrawingColor", "Color", offsetof(GraphicsData, drawingColor))
      .method("FillRectangle(x as Integer, y as Integer, width as Integer, height as Integer)",
              FillRectangle)
      .method("Pixel(x as Integer, y as Integer) As Color", Pixel, setPixel);
}

}  // namespace voqhost
