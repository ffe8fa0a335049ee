// The test API of host pictures (host/api/pictures.h).
#include "host/api/pictures.h"

#include <string>

#include "host/runtime/pictures/picture_data.h"

namespace voqhost {

namespace {

// Common gate of the functions here that take a picture. It returns the run time's own record by
// reference, so a write such as setPictureType's reaches the picture itself.
HostPicture& needPicture(const HostObject& picture) {
  if (!runtime()) throw UsageError("the host run time has not been started");
  HostPicture* p = pictureIfAny(picture.get());
  if (!p) throw UsageError("not a picture with pixels: " + picture.className());
  return *p;
}

// Valid coordinates are half open: a 4 x 3 picture takes x from 0 to 3 and y from 0 to 2. pixel
// and setPixel call this before they touch the storage.
void needPoint(const HostPicture& p, int x, int y) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height)
    throw UsageError("(" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the " +
                     std::to_string(p.width) + " x " + std::to_string(p.height) + " picture");
}

}  // namespace

int pictureStorageDepth(PictureStorage storage) {
  switch (storage) {
    case PictureStorage::GWorld24:
      return 24;
    case PictureStorage::GWorld16:
      return 16;
    case PictureStorage::GWorld8:
      return 8;
    default:
      return 32;
  }
}

HostObject newPicture(int width, int height, int depth, int type) {
  if (!runtime()) throw UsageError("the host run time has not been started");
  return HostObject::adopt(makePicture(width, height, depth, type));
}

int pictureWidth(const HostObject& picture) { return needPicture(picture).width; }
int pictureHeight(const HostObject& picture) { return needPicture(picture).height; }
int pictureDepth(const HostObject& picture) { return needPicture(picture).depth; }
int pictureType(const HostObject& picture) { return needPicture(picture).type; }
void setPictureType(const HostObject& picture, int type) { needPicture(picture).type = type; }

uint32_t pixel(const HostObject& picture, int x, int y) {
  HostPicture& p = needPicture(picture);
  needPoint(p, x, y);
  uint32_t rgb = 0;
  readPixel(p, x, y, &rgb);
  return rgb;
}

void setPixel(const HostObject& picture, int x, int y, uint32_t rgb) {
  HostPicture& p = needPicture(picture);
  needPoint(p, x, y);
  writePixel(p, x, y, rgb);
}

void fillPicture(const HostObject& picture, uint32_t rgb) {
  // Drops the top byte, so 0xFF112233 fills with 0x00112233.
  needPicture(picture).fill(rgb & 0x00FFFFFF);
}

std::vector<uint32_t> pixels(const HostObject& picture) {
  HostPicture& p = needPicture(picture);
  std::vector<uint32_t> out(size_t(p.width) * size_t(p.height));
  // Pixel (x, y) lands at y * width + x: in a 4 x 3 picture, (1, 2) is element 9. Each row is read
  // straight into its part of the vector, which is why the vector gets its full size beforehand.
  for (int y = 0; y < p.height; ++y) p.readRow(y, &out[size_t(y) * size_t(p.width)], p.width);
  return out;
}

void setPixels(const HostObject& picture, const std::vector<uint32_t>& rgb) {
  HostPicture& p = needPicture(picture);
  // Checked before any row is written, so a vector of the wrong size leaves the picture unchanged
  // and the row pointers below stay inside the vector.
  if (rgb.size() != size_t(p.width) * size_t(p.height))
    throw UsageError("setPixels needs " + std::to_string(p.width * p.height) + " values, not " +
                     std::to_string(rgb.size()));
  for (int y = 0; y < p.height; ++y) p.writeRow(y, &rgb[size_t(y) * size_t(p.width)], p.width);
}

HostObject pictureMask(const HostObject& picture, bool create) {
  // Called only for its exception; the lookup below works on the raw object.
  needPicture(picture);
  return HostObject::adopt(pictureMask(picture.get(), create));
}

void setPictureMask(const HostObject& picture, const HostObject& mask) {
  needPicture(picture);
  // nil is a valid mask argument but would fail needPicture, so it skips the check.
  if (mask) needPicture(mask);
  setPictureMask(picture.get(), mask.get());
}

long cacheClears(const HostObject& picture) { return needPicture(picture).cacheClears; }
long descriptionLocks(const HostObject& picture) { return needPicture(picture).descriptionLocks; }

uintptr_t* consoleRecord(const HostObject& picture) {
  HostPicture& p = needPicture(picture);
  return p.console ? p.record.data() : nullptr;
}

}  // namespace voqhost
