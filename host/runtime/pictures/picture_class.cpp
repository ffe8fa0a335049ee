// The "Picture" class: pixels in the configured storage (a QuickDraw GWorld of one
// depth, or a console picture record), an optional mask picture, and the properties
// and methods host code and plug-ins reach by name.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "host/api/pictures.h"
#include "host/runtime/objects/class_builder.h"
#include "host/runtime/pictures/picture_data.h"

namespace voqhost {

namespace {

// Gives a Picture object its pixels and manages their life. Script constructors reach initPicture
// and internal callers reach makePicture; both go through newHostPicture, which builds either
// console records or GWorlds. The resulting HostPicture is owned by the object's instance data and
// freed by the release hook. Callers get from an object to its pixels through pictureOf, which
// checks the class first, and then work on rows in a common 0x00RRGGBB form. registerPictureClass
// must run before any of this, because the lookups depend on gPictureClass.
struct PictureData {
  HostPicture* picture;  // null until the Constructor (or makePicture) ran
};

const HostClass* gPictureClass = nullptr;
long gDescriptionLocks = 0;

// Sides a console record may have; GWorld coordinates are shorts.
constexpr int kMaxConsoleSide = 1 << 24;
constexpr int kMaxGWorldSide = 32767;

// Does no checking of its own: the callers have to know that obj is a live Picture, as pictureOf
// and pictureIfAny establish before they call it.
PictureData* dataOf(REALobjectStruct* obj) {
  return static_cast<PictureData*>(runtime()->instanceData(obj, gPictureClass));
}

// The depth member keeps its default of 32, so a console picture asked for with depth 16 still
// reports 32.
std::unique_ptr<HostPicture> newConsolePicture(int width, int height) {
  if (width > kMaxConsoleSide || height > kMaxConsoleSide) return nullptr;
  auto picture = std::make_unique<HostPicture>();
  picture->console = true;
  try {
    picture->pixels.assign(size_t(width) * size_t(height), 0x00FFFFFF);
    picture->rows.resize(size_t(height));
    picture->record.assign(kRecordWords, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // The row table and the record hold raw addresses into the pixels and rows vectors, so neither
  // vector may be resized once these are filled in.
  for (int y = 0; y < height; ++y)
    picture->rows[size_t(y)] = &picture->pixels[size_t(y) * size_t(width)];
  picture->record[kRecordKind] = 0;
  picture->record[kRecordWidth] = uintptr_t(width);
  picture->record[kRecordHeight] = uintptr_t(height);
  picture->record[kRecordPixels] = reinterpret_cast<uintptr_t>(picture->pixels.data());
  picture->record[kRecordRowTable] = reinterpret_cast<uintptr_t>(picture->rows.data());
  return picture;
}

std::unique_ptr<HostPicture> newGWorldPicture(int width, int height, int depth) {
  // Has to precede the casts to short below: a side of 40000 would wrap to -25536.
  if (width > kMaxGWorldSide || height > kMaxGWorldSide) return nullptr;
  auto picture = std::make_unique<HostPicture>();
  // A Rect is ordered top, left, bottom, right, which is why the height comes before the width.
  const Rect bounds{0, 0, short(height), short(width)};
  if (voq::quickdraw::NewGWorld(&picture->world, short(depth), &bounds, nullptr, nullptr, 0) !=
      kQDNoErr)
    return nullptr;
  picture->depth = depth;
  return picture;
}

std::unique_ptr<HostPicture> newHostPicture(int width, int height, int depth, int type) {
  const PictureStorage storage = pictureStorage();
  // Depth 0 is replaced before the check below, so it never counts as an unsupported depth. On
  // Modern storage a requested 16 passes the check, but the GWorld is made, and reported, with 32.
  if (depth == 0) depth = pictureStorageDepth(storage);
  if (width < 1 || height < 1 || (depth != 32 && depth != 24 && depth != 16 && depth != 8))
    return nullptr;
  std::unique_ptr<HostPicture> picture;
  if (storage == PictureStorage::ConsoleRecord)
    picture = newConsolePicture(width, height);
  else
    picture = newGWorldPicture(width, height, storage == PictureStorage::Modern ? 32 : depth);
  if (!picture) return nullptr;
  picture->width = width;
  picture->height = height;
  picture->type = type;
  return picture;
}

// Release hook. Deleting the HostPicture also disposes its GWorld and drops its reference to the
// mask; deleting null is harmless for an object whose Constructor never ran.
void releasePicture(REALobjectStruct* obj) {
  PictureData* d = dataOf(obj);
  delete d->picture;
  d->picture = nullptr;
}

// ---- what host code and plug-ins call

// The Integer properties, one getter for all: the parameter word names the field.
constexpr int HostPicture::*kIntegerFields[] = {&HostPicture::width, &HostPicture::height,
                                                &HostPicture::depth, &HostPicture::type};

// The field word indexes kIntegerFields unchecked, so that table and the name list in
// registerPictureClass must keep the same order: "Depth" is registered with 2 and reads entry 2. A
// picture without pixels gives 0.
intptr_t getInteger(REALobjectStruct* obj, intptr_t field) {
  HostPicture* p = pictureOf(obj, "Picture property");
  return p ? p->*kIntegerFields[field] : 0;
}

// "Mask As Picture": the mask, made when missing; its setter,
// "Mask(assigns newMask As Picture)", replaces it.
REALobjectStruct* getMask(REALobjectStruct* obj) { return pictureMask(obj, true); }
void setMask(REALobjectStruct* obj, REALobjectStruct* mask) { setPictureMask(obj, mask); }

// New Picture(width, height[, depth]) in host code; without a depth, the storage's.
void construct(REALobjectStruct* obj, intptr_t width, intptr_t height, intptr_t depth,
               bool explicitDepth) {
  if (!runtime()->checkedHeader(obj, "Picture.Constructor")) return;
  // Bounding the sides here keeps the int casts below exact: a 64-bit width of 4294967297 would
  // otherwise become 1. A GWorld side of 40000 passes this test, is refused by newGWorldPicture
  // and ends as the OutOfMemoryException.
  if (width < 1 || height < 1 || width > kMaxConsoleSide || height > kMaxConsoleSide) {
    raiseHostException("OutOfBoundsException", "A picture needs a width and height of at least 1.");
    return;
  }
  // The flag separates an omitted depth from a written one: both may arrive as 0, but only the
  // omitted one stands for the storage's own depth.
  if (explicitDepth && depth != 32 && depth != 24 && depth != 16 && depth != 8) {
    raiseHostException(
        "UnsupportedOperationException",
        "Pictures have a depth of 32, 24, 16 or 8, not " + std::to_string(depth) + ".");
    return;
  }
  if (!initPicture(obj, int(width), int(height), int(depth), 2))
    raiseHostException("OutOfMemoryException", "Cannot make a picture of " + std::to_string(width) +
                                                   " x " + std::to_string(height) + " pixels.");
}

void ConstructorSize(REALobjectStruct* obj, intptr_t width, intptr_t height) {
  construct(obj, width, height, 0, false);
}

void ConstructorDepth(REALobjectStruct* obj, intptr_t width, intptr_t height, intptr_t depth) {
  construct(obj, width, height, depth, true);
}

}  // namespace

// ---- HostPicture

HostPicture::~HostPicture() {
  if (world) voq::quickdraw::DisposeGWorld(world);
  if (mask) runtime()->unlockObject(mask, "Picture mask");
}

// On console pictures the top byte is masked off, since code writing through the record's pixel
// address can leave anything there. A count below the width reads just the left part of the row.
bool HostPicture::readRow(int y, uint32_t* rgb, int count) const {
  if (y < 0 || y >= height || count < 0 || count > width) return false;
  if (!console)
    return voq::quickdraw::readRow(voq::quickdraw::GetGWorldPixMap(world), y, count, rgb);
  const uint32_t* row = &pixels[size_t(y) * size_t(width)];
  for (int x = 0; x < count; ++x) rgb[x] = row[x] & 0x00FFFFFF;
  return true;
}

bool HostPicture::writeRow(int y, const uint32_t* rgb, int count) {
  if (y < 0 || y >= height || count < 0 || count > width) return false;
  if (!console)
    return voq::quickdraw::writeRow(voq::quickdraw::GetGWorldPixMap(world), y, count, rgb);
  uint32_t* row = &pixels[size_t(y) * size_t(width)];
  for (int x = 0; x < count; ++x) row[x] = rgb[x] & 0x00FFFFFF;
  return true;
}

// GWorld rows are GetPixRowBytes apart, which can be more than rawRowBytes because of padding;
// step between rows with this method, not by adding rawRowBytes.
uint8_t* HostPicture::rawRow(int y) const {
  if (y < 0 || y >= height) return nullptr;
  if (console) return reinterpret_cast<uint8_t*>(rows[size_t(y)]);
  PixMapHandle map = voq::quickdraw::GetGWorldPixMap(world);
  return reinterpret_cast<uint8_t*>(voq::quickdraw::GetPixBaseAddr(map)) +
         size_t(voq::quickdraw::GetPixRowBytes(map)) * size_t(y);
}

// Pixel bytes without padding: a width of 10 takes 20 bytes at depth 16 and 40 in a console
// record.
size_t HostPicture::rawRowBytes() const {
  return size_t(width) * size_t(console ? 4 : depth == 24 ? 3 : depth / 8);
}

bool HostPicture::samePixelsAs(const HostPicture& other) const {
  return console == other.console && depth == other.depth;
}

// One row converted, then copied byte for byte into the others.
void HostPicture::fill(uint32_t rgb) {
  // Row 0 goes through writeRow for the conversion to the stored depth. Indexing it needs no
  // check, as newHostPicture refuses heights below 1.
  std::vector<uint32_t> row(size_t(width), rgb);
  writeRow(0, row.data(), width);
  for (int y = 1; y < height; ++y) std::memcpy(rawRow(y), rawRow(0), rawRowBytes());
}

// ---- helpers of the other picture modules

PictureStorage pictureStorage() { return pictureStorageFor(runtime()->options()); }

HostPicture* pictureOf(REALobjectStruct* obj, const char* who, bool needPixels) {
  Runtime* rt = runtime();
  ObjectHeader* h = rt->checkedHeader(obj, who);
  if (!h) return nullptr;
  if (!h->cls->isSubclassOf(gPictureClass)) {
    rt->fault(std::string(who) + ": an object of " + h->cls->name + " is not a Picture");
    return nullptr;
  }
  // Read only after the class check, because dataOf would otherwise interpret another class's
  // instance data as a PictureData.
  HostPicture* p = dataOf(obj)->picture;
  if (!p && needPixels) rt->fault(std::string(who) + ": a Picture without pixels");
  return p;
}

HostPicture* pictureIfAny(REALobjectStruct* obj) {
  Runtime* rt = runtime();
  // The isObject test must come first, since header is read straight afterwards.
  if (!rt->isObject(obj) || !rt->header(obj)->cls->isSubclassOf(gPictureClass)) return nullptr;
  return dataOf(obj)->picture;
}

// The new pixels are made before the old ones are deleted, so a failure leaves the object as it
// was. On success the old HostPicture goes, along with its mask reference.
bool initPicture(REALobjectStruct* obj, int width, int height, int depth, int type) {
  std::unique_ptr<HostPicture> made = newHostPicture(width, height, depth, type);
  if (!made) return false;
  PictureData* d = dataOf(obj);
  delete d->picture;
  d->picture = made.release();
  return true;
}

REALobjectStruct* makePicture(int width, int height, int depth, int type) {
  std::unique_ptr<HostPicture> made = newHostPicture(width, height, depth, type);
  if (!made) return nullptr;
  // Until release() below, the unique_ptr still owns the pixels and frees them if no object can be
  // had.
  REALobjectStruct* obj = runtime()->newObject(gPictureClass);
  if (!obj) return nullptr;
  dataOf(obj)->picture = made.release();
  return obj;
}

REALobjectStruct* pictureMask(REALobjectStruct* obj, bool create) {
  HostPicture* p = pictureOf(obj, "Picture mask");
  if (!p || p->isMask) return nullptr;
  if (!p->mask && create) {
    // The new object's single reference becomes the picture's own; the lock further down adds the
    // caller's. The fill matters because console pixels start white, which as a mask means fully
    // transparent (255 - 255 = 0).
    p->mask = makePicture(p->width, p->height, p->depth, 2);
    if (!p->mask) return nullptr;
    HostPicture* m = dataOf(p->mask)->picture;
    m->isMask = true;
    m->fill(0);  // black: opaque everywhere
  }
  if (p->mask) runtime()->lockObject(p->mask, "Picture mask");
  return p->mask;
}

void setPictureMask(REALobjectStruct* obj, REALobjectStruct* mask) {
  HostPicture* p = pictureOf(obj, "Picture.Mask");
  if (!p || p->isMask) return;
  if (mask && !pictureOf(mask, "Picture.Mask", true)) return;
  // The new mask is locked before the old one is unlocked, so assigning the mask already in place
  // cannot drop its last reference in between.
  if (mask) runtime()->lockObject(mask, "Picture.Mask");
  if (p->mask) runtime()->unlockObject(p->mask, "Picture.Mask");
  p->mask = mask;
}

long descriptionLockCount() { return gDescriptionLocks; }

// The per-picture count and the total move together here; changing descriptionLocks directly would
// make them disagree.
void countDescriptionLock(HostPicture* picture, long delta) {
  picture->descriptionLocks += delta;
  gDescriptionLocks += delta;
}

// Members, including those the other modules add, are declared on the builder before
// registerClass; the hook comes after it because it needs the resulting class.
void registerPictureClass(Runtime& rt) {
  ClassBuilder picture(rt, "Picture", nullptr, sizeof(PictureData));
  const char* integers[] = {"Width", "Height", "Depth", "Type"};
  for (Word field = 0; field < std::size(integers); ++field)
    picture.property(integers[field], "Integer", getInteger, nullptr, field);
  picture.method("Constructor(width as Integer, height as Integer)", ConstructorSize)
      .method("Constructor(width as Integer, height as Integer, depth as Integer)",
              ConstructorDepth)
      .method("Mask As Picture", getMask, setMask);
  addPictureImageMembers(picture);
  addPictureGraphicsMembers(picture);
  addPictureSurfaceMembers(picture);
  gPictureClass = picture.registerClass();
  rt.setHooks(gPictureClass, ClassHooks{&releasePicture});
}

}  // namespace voqhost
