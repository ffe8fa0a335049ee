// The "RGBSurface" class: one pixel at a time of a picture, as host code reads and
// writes it (Picture.RGBSurface.Pixel(x, y)). A surface holds a reference to its
// picture; each request for one makes a new object. Only mutable bitmaps (every picture
// host code makes) have one, as in the host.
//
// Pixels are Colors (&h00RRGGBB): the pictures keep transparency in their masks, so a
// colour's alpha byte is not stored. A point outside the picture raises
// OutOfBoundsException.
#include <string>
#include <vector>

#include "host/api/pictures.h"
#include "host/runtime/objects/class_builder.h"
#include "host/runtime/pictures/picture_data.h"

namespace voqhost {

namespace {

struct SurfaceData {
  REALobjectStruct* picture;  // one reference held
};

const HostClass* gSurfaceClass = nullptr;

void releaseSurface(REALobjectStruct* s) {
  auto* d = static_cast<SurfaceData*>(runtime()->instanceData(s, gSurfaceClass));
  if (d->picture) runtime()->unlockObject(d->picture, "RGBSurface");
  d->picture = nullptr;
}

// The picture of a surface, or null after raising for a point outside it.
HostPicture* surfacePoint(REALobjectStruct* s, intptr_t x, intptr_t y, const char* who) {
  Runtime* rt = runtime();
  ObjectHeader* h = rt->checkedHeader(s, who);
  if (!h) return nullptr;
  if (!h->cls->isSubclassOf(gSurfaceClass)) {
    rt->fault(std::string(who) + ": an object of " + h->cls->name + " is not an RGBSurface");
    return nullptr;
  }
  auto* d = static_cast<SurfaceData*>(rt->instanceData(s, gSurfaceClass));
  HostPicture* p = d->picture ? pictureOf(d->picture, who, true) : nullptr;
  if (!p) return nullptr;
  if (x < 0 || y < 0 || x >= p->width || y >= p->height) {
    raiseHostException("OutOfBoundsException", std::string(who) + ": (" + std::to_string(x) + ", " +
                                                   std::to_string(y) + ") lies outside the " +
                                                   std::to_string(p->width) + " x " +
                                                   std::to_string(p->height) + " picture");
    return nullptr;
  }
  return p;
}

uint32_t Pixel(REALobjectStruct* s, intptr_t x, intptr_t y) {
  HostPicture* p = surfacePoint(s, x, y, "RGBSurface.Pixel");
  uint32_t rgb = 0;
  if (p) readPixel(*p, x, y, &rgb);
  return rgb;
}

void setPixel(REALobjectStruct* s, intptr_t x, intptr_t y, uint32_t color) {
  if (HostPicture* p = surfacePoint(s, x, y, "RGBSurface.Pixel")) writePixel(*p, x, y, color);
}

// "RGBSurface As RGBSurface" of a picture: a new surface (one reference), nil for
// pictures that are not mutable bitmaps.
REALobjectStruct* getSurface(REALobjectStruct* picture, intptr_t) {
  HostPicture* p = pictureOf(picture, "Picture.RGBSurface");
  if (!p || p->type != kPictureMutableBitmap) return nullptr;
  REALobjectStruct* s = runtime()->newObject(gSurfaceClass);
  if (!s) return nullptr;
  runtime()->lockObject(picture, "Picture.RGBSurface");
  static_cast<SurfaceData*>(runtime()->instanceData(s, gSurfaceClass))->picture = picture;
  return s;
}

void registerSurfaceClass(Runtime& rt) {
  gSurfaceClass = ClassBuilder(rt, "RGBSurface", nullptr, sizeof(SurfaceData))
                      .method("Pixel(x as Integer, y as Integer) As Color", Pixel, setPixel)
                      .registerClass();
  rt.setHooks(gSurfaceClass, ClassHooks{&releaseSurface});
}

}  // namespace

const HostModule kRGBSurfaceModule{.setUp = registerSurfaceClass};

void addPictureSurfaceMembers(ClassBuilder& picture) {
  picture.property("RGBSurface", "RGBSurface", getSurface, nullptr);
}

// The row up to the pixel, converted; the row's other pixels are written back as they
// were read, which every storage keeps unchanged.
bool readPixel(const HostPicture& picture, intptr_t x, intptr_t y, uint32_t* rgb) {
  if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return false;
  std::vector<uint32_t> row(size_t(x) + 1);
  if (!picture.readRow(int(y), row.data(), int(x) + 1)) return false;
  *rgb = row.back();
  return true;
}

bool writePixel(HostPicture& picture, intptr_t x, intptr_t y, uint32_t rgb) {
  if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return false;
  std::vector<uint32_t> row(size_t(x) + 1);
  if (!picture.readRow(int(y), row.data(), int(x) + 1)) return false;
  row.back() = rgb & 0x00FFFFFF;
  return picture.writeRow(int(y), row.data(), int(x) + 1);
}

}  // namespace voqhost
