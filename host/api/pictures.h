// Host pictures as tests (and the host-language runner) make and read them.
//
// Every picture of a run time lives in the storage its options name (Options::pictures):
// a QuickDraw GWorld of depth 32, 24, 16 or 8, or a console picture record; a modern
// host keeps 32-bit GWorlds and hands out Core Graphics images as well. Host code
// makes one with New Picture(width, height[, depth]) (the "Picture" class), plug-ins
// with "newPicture". Colours travel as 0x00RRGGBB; a mask is a picture of the same
// storage whose red gives transparency (255 white transparent, 0 black opaque).
//
//   HostObject picture = voqhost::newPicture(4, 3);
//   voqhost::fillPicture(picture, 0xFF0000);
//   voqhost::setPixel(voqhost::pictureMask(picture, true), 0, 0, 0xFFFFFF);
//   EXPECT_EQ(voqhost::pixel(picture, 1, 1), 0xFF0000u);
//
// The functions throw UsageError for anything but a picture with pixels (and for
// coordinates outside it).
#pragma once

#include <cstdint>
#include <vector>

#include "host/api/handles.h"
#include "host/api/options.h"

namespace voqhost {

// The host's picture types ("PluginPictureGetType", Picture.Type). Only bitmaps have
// pixels a plug-in can reach; the others are drawn, or read through a copy.
enum PictureType : int {
  kPictureVector = 0,
  kPictureImage = 1,  // several resolutions
  kPictureMutableBitmap = 2,
  kPictureImmutableBitmap = 3,
};

// The storage forms a picture description names.
constexpr uint32_t kDescriptionNone = 0;  // pixels that cannot be reached
constexpr uint32_t kDescriptionGWorld = 4;
constexpr uint32_t kDescriptionConsole = 10;

// What the description calls fill in (the host SDK's REALpictureDescription):
// pictureData is the GWorldPtr of a GWorld, or the console picture record (an array of
// pointer-width words: 0 kind (0), 1 width, 2 height, 1806 the pixel storage, 1807 the
// row table: `height` pointers to rows of `width` 32-bit words 0x00RRGGBB).
struct PictureDescription {
  uint32_t pictureType;
  void* pictureData;
  int32_t width;
  int32_t height;
};

// The handle types of "CopyOSHandle".
constexpr intptr_t kHandleCGImage = 0;
constexpr intptr_t kHandleNSImage = 5;

// The depth of the pictures host code makes in a storage (32 for console records and
// modern hosts; ByKind is not resolved here).
int pictureStorageDepth(PictureStorage storage);

// A new white picture of the run time's storage, as New Picture(width, height[,
// depth]) (depth 0: the storage's), of the given host type; nil when the host cannot
// make it (a side below 1, a depth the storage lacks, too large).
HostObject newPicture(int width, int height, int depth = 0, int type = kPictureMutableBitmap);

int pictureWidth(const HostObject& picture);
int pictureHeight(const HostObject& picture);
int pictureDepth(const HostObject& picture);  // of its pixels
int pictureType(const HostObject& picture);
void setPictureType(const HostObject& picture, int type);

// Pixels as 0x00RRGGBB (converted from and to the storage: a 16-bit picture keeps 5
// bits a component, an 8-bit one the nearest colour of the system table).
uint32_t pixel(const HostObject& picture, int x, int y);
void setPixel(const HostObject& picture, int x, int y, uint32_t rgb);
void fillPicture(const HostObject& picture, uint32_t rgb);
// Row by row from the top; setPixels needs width x height values.
std::vector<uint32_t> pixels(const HostObject& picture);
void setPixels(const HostObject& picture, const std::vector<uint32_t>& rgb);

// The mask: one reference, made (black) when missing and `create` is set; nil for a
// picture without one, and for masks themselves. setPictureMask(picture, nil) removes it.
HostObject pictureMask(const HostObject& picture, bool create = false);
void setPictureMask(const HostObject& picture, const HostObject& mask);

// How often "REALPictureClearCache" was called on the picture.
long cacheClears(const HostObject& picture);
// Description locks outstanding on the picture.
long descriptionLocks(const HostObject& picture);
// The words of a console picture record (tests may change them to show how readers
// cope; the host itself keeps its pixels apart); null for other storages.
uintptr_t* consoleRecord(const HostObject& picture);

// Every "CopyOSHandle" call of a modern host, in order.
struct CopyOSHandleCall {
  intptr_t width, height;
  double scale;
  intptr_t type;
};
std::vector<CopyOSHandleCall> copyOSHandleCalls();

}  // namespace voqhost
