// The host's pictures inside the run time: the pixels of one "Picture" object in the
// storage the configuration chose, its mask, and the counters the tests read. Internal
// to host/; tests use host/pictures.h.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/runtime/runtime.h"
#include "quickdraw/quickdraw.h"

namespace voqhost {

// Console picture record words (one pointer-width word each).
constexpr size_t kRecordKind = 0, kRecordWidth = 1, kRecordHeight = 2;
constexpr size_t kRecordPixels = 1806, kRecordRowTable = 1807, kRecordWords = 1808;

struct HostPicture {
  int width = 0, height = 0;
  int depth = 32;  // of the pixels: 32, 24, 16 or 8 (console records hold 32)
  int type = 2;    // the host's picture type (host/pictures.h)
  bool console = false;
  GWorldPtr world = nullptr;
  // A console picture record: its words, its pixels (0x00RRGGBB words) and row table.
  std::vector<uintptr_t> record;
  std::vector<uint32_t> pixels;
  std::vector<uint32_t*> rows;
  REALobjectStruct* mask = nullptr;  // one reference held
  bool isMask = false;               // a mask has no mask of its own
  long descriptionLocks = 0;
  long cacheClears = 0;

  HostPicture() = default;
  HostPicture(const HostPicture&) = delete;
  HostPicture& operator=(const HostPicture&) = delete;
  ~HostPicture();

  // Row y as 0x00RRGGBB words (the first `count` pixels). False outside the picture.
  bool readRow(int y, uint32_t* rgb, int count) const;
  bool writeRow(int y, const uint32_t* rgb, int count);
  void fill(uint32_t rgb);
  // The pixels of row y as stored (null outside the picture), and the bytes of a row's
  // pixels; pictures with the same pixels can copy rows byte for byte.
  uint8_t* rawRow(int y) const;
  size_t rawRowBytes() const;
  bool samePixelsAs(const HostPicture& other) const;
};

// The picture of a live "Picture" object; null (and a fault naming `who`) for anything
// else. A Picture made without its Constructor has no pixels: null without a fault,
// unless `needPixels` is set.
HostPicture* pictureOf(REALobjectStruct* obj, const char* who, bool needPixels = false);
// The object's picture, without faults, for the test API.
HostPicture* pictureIfAny(REALobjectStruct* obj);

// A new "Picture" object (one reference) of the configuration's storage; depth 0 is
// the storage's own depth. Null for a size below 1, a depth the storage lacks, or
// when the memory cannot be had.
REALobjectStruct* makePicture(int width, int height, int depth, int type);
// Gives the object its pixels (the Constructor); false as makePicture fails.
bool initPicture(REALobjectStruct* obj, int width, int height, int depth, int type);

// The mask of a picture: one reference for the caller, made (black, so the picture
// stays opaque) when missing and `create` is set; null for masks themselves.
REALobjectStruct* pictureMask(REALobjectStruct* obj, bool create);
// Replaces the mask (nil removes it); the picture keeps one reference to it.
void setPictureMask(REALobjectStruct* obj, REALobjectStruct* mask);

// The "Picture" class (registered by the picture module; the Graphics and RGBSurface
// modules come first), and the members other modules add to it: "CopyOSHandle" of a
// modern host (picture_images.cpp), "Graphics" (graphics.cpp) and "RGBSurface"
// (rgb_surfaces.cpp).
void registerPictureClass(Runtime& rt);
class ClassBuilder;
void addPictureImageMembers(ClassBuilder& picture);
void addPictureGraphicsMembers(ClassBuilder& picture);
void addPictureSurfaceMembers(ClassBuilder& picture);

// One pixel as 0x00RRGGBB, converted from and to the picture's storage; false for a
// point outside the picture.
bool readPixel(const HostPicture& picture, intptr_t x, intptr_t y, uint32_t* rgb);
bool writePixel(HostPicture& picture, intptr_t x, intptr_t y, uint32_t rgb);

// The instance data of a "Graphics" object (graphics.cpp).
struct GraphicsData {
  REALobjectStruct* picture;  // one reference held
  uint32_t drawingColor;      // DrawingColor, &hAARRGGBB: black when new
};
// The data of a live "Graphics" object; null (and a fault naming `who`) for anything
// else.
GraphicsData* graphicsData(REALobjectStruct* g, const char* who);
// The Graphics members besides DrawPicture (graphics_drawing.cpp).
void addGraphicsDrawingMembers(ClassBuilder& graphics);

// The configuration's storage, ByKind resolved.
PictureStorage pictureStorage();
// Outstanding description locks over all pictures.
long descriptionLockCount();
void countDescriptionLock(HostPicture* picture, long delta);

}  // namespace voqhost
