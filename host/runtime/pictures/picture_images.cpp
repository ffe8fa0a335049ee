// A modern host hands out its pictures as Core Graphics and AppKit images:
// "REALCopyPictureCGImage" and the picture method "CopyOSHandle(width As Integer,
// height As Integer, scale As Double, type As Picture.HandleType) As Ptr" (handle type
// 0 a CGImageRef, 5 an NSImage). Other storages offer neither.
//
// The image holds the picture's pixels at their size, its mask as premultiplied alpha
// (alpha = 255 - the mask's red), 8-bit ARGB in the processor's 32-bit order. A
// CGImageRef is the caller's (one reference); an NSImage is autoreleased into the
// caller's pool, sized width x height points (the picture's size when either is not
// positive). The scale is recorded for the tests and does not change the pixels.
#include <cstdlib>
#include <mutex>
#include <vector>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_image.h"
#include "coregraphics/cg_image.h"
#include "host/api/pictures.h"
#include "host/runtime/objects/class_builder.h"
#include "host/runtime/pictures/picture_data.h"

namespace voqhost {

namespace {

std::mutex gCallsLock;
std::vector<CopyOSHandleCall> gCalls;

void releasePixels(void*, const void* data, size_t) { std::free(const_cast<void*>(data)); }

CGImageRef newCGImage(HostPicture* p) {
  const HostPicture* mask = p->mask ? pictureIfAny(p->mask) : nullptr;
  const size_t rowBytes = size_t(p->width) * 4;
  auto* pixels = static_cast<uint32_t*>(std::malloc(rowBytes * size_t(p->height)));
  if (!pixels) return nullptr;
  std::vector<uint32_t> maskRow(mask ? size_t(mask->width) : 0);
  for (int y = 0; y < p->height; ++y) {
    uint32_t* row = pixels + size_t(y) * size_t(p->width);
    p->readRow(y, row, p->width);
    const bool masked = mask && mask->readRow(y, maskRow.data(), mask->width);
    if (!masked) {
      for (int x = 0; x < p->width; ++x) row[x] |= 0xFF000000u;
      continue;
    }
    for (int x = 0; x < p->width; ++x) {
      const uint32_t a = x < mask->width ? 255 - (maskRow[size_t(x)] >> 16 & 0xFF) : 255;
      const uint32_t c = row[x];
      auto premultiplied = [&](int shift) {
        return ((c >> shift & 0xFF) * a + 127) / 255 << shift;
      };
      row[x] = a << 24 | premultiplied(16) | premultiplied(8) | premultiplied(0);
    }
  }
  CGDataProviderRef provider =
      CGDataProviderCreateWithData(nullptr, pixels, rowBytes * size_t(p->height), releasePixels);
  if (!provider) {
    std::free(pixels);
    return nullptr;
  }
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGImageRef image = CGImageCreate(size_t(p->width), size_t(p->height), 8, 32, rowBytes, space,
                                   kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Host,
                                   provider, nullptr, true, kCGRenderingIntentDefault);
  CGColorSpaceRelease(space);
  CGDataProviderRelease(provider);
  return image;
}

CGImageRef REALCopyPictureCGImage(REALobjectStruct* picture) {
  VOQ_HOST_ENTRY("REALCopyPictureCGImage") return nullptr;
  if (!picture) return nullptr;
  HostPicture* p = pictureOf(picture, "REALCopyPictureCGImage", true);
  return p ? newCGImage(p) : nullptr;
}

void* CopyOSHandle(REALobjectStruct* picture, intptr_t width, intptr_t height, double scale,
                   intptr_t type) {
  {
    std::lock_guard guard(gCallsLock);
    gCalls.push_back({width, height, scale, type});
  }
  HostPicture* p = pictureOf(picture, "Picture.CopyOSHandle", true);
  if (!p || (type != kHandleCGImage && type != kHandleNSImage)) return nullptr;
  CGImageRef cg = newCGImage(p);
  if (!cg || type == kHandleCGImage) return cg;
  objc::Ref<CGImage> owned = objc::Ref<CGImage>::adopt(cg);
  objc::Ref<NSBitmapImageRep> rep =
      objc::Ref<NSBitmapImageRep>::adopt(NSBitmapImageRep::alloc()->initWithCGImage(cg));
  const NSSize size = width > 0 && height > 0 ? NSMakeSize(float(width), float(height))
                                              : NSMakeSize(float(p->width), float(p->height));
  NSImage* image = NSImage::alloc()->initWithSize(size);
  if (!image || !rep) {
    if (image) image->release();
    return nullptr;
  }
  image->addRepresentation(rep.get());
  return image->autorelease();
}

bool modernHost(const Options& options) {
  return pictureStorageFor(options) == PictureStorage::Modern;
}

const EntryPoint kEntries[] = {
    {"REALCopyPictureCGImage", REALCopyPictureCGImage, modernHost},
};

}  // namespace

const HostModule kPictureImageModule{.entries = kEntries};

std::vector<CopyOSHandleCall> copyOSHandleCalls() {
  std::lock_guard guard(gCallsLock);
  return gCalls;
}

void addPictureImageMembers(ClassBuilder& picture) {
  if (pictureStorage() != PictureStorage::Modern) return;
  picture.method(
      "CopyOSHandle(width As Integer, height As Integer, scale As Double, type As "
      "Picture.HandleType) As Ptr",
      CopyOSHandle);
}

}  // namespace voqhost
