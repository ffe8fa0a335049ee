#include <cstdlib>
#include <vector>

#include "carbon/mac_errors.h"
#include "quickdraw/quickdraw.h"
#include "quickdraw/quickdraw_cgimage.h"

#ifndef VOQ_OLDER_SYSTEM

namespace {

struct MapSize {
  int width = 0, height = 0;
};

bool sizeOf(PixMapHandle pm, MapSize* size) {
  if (!voq::quickdraw::GetPixDepth(pm)) return false;  // not a live map
  const Rect& bounds = (*pm)->bounds;
  size->width = int(bounds.right) - bounds.left;
  size->height = int(bounds.bottom) - bounds.top;
  return true;
}

void releasePixels(void*, const void* data, size_t) { std::free(const_cast<void*>(data)); }

}  // namespace

OSStatus CreateCGImageFromPixMaps(PixMapHandle inImage, PixMapHandle inMask, CGImageRef* outImage) {
  if (!outImage) return paramErr;
  *outImage = nullptr;
  MapSize size, maskSize;
  if (!sizeOf(inImage, &size)) return paramErr;
  if (inMask && (!sizeOf(inMask, &maskSize) || maskSize.width != size.width ||
                 maskSize.height != size.height))
    return paramErr;

  const size_t rowBytes = size_t(size.width) * 4;
  auto* pixels = static_cast<uint8_t*>(std::malloc(rowBytes * size_t(size.height)));
  if (!pixels) return memFullErr;
  std::vector<uint32_t> colors(size_t(size.width)), mask(inMask ? size_t(size.width) : 0);
  for (int y = 0; y < size.height; ++y) {
    voq::quickdraw::readRow(inImage, y, size.width, colors.data());
    if (inMask) voq::quickdraw::readRow(inMask, y, size.width, mask.data());
    uint8_t* p = pixels + rowBytes * size_t(y);
    for (int x = 0; x < size.width; ++x, p += 4) {
      p[0] = inMask ? uint8_t(255 - (mask[size_t(x)] >> 16 & 0xFF)) : 0xFF;
      p[1] = uint8_t(colors[size_t(x)] >> 16);
      p[2] = uint8_t(colors[size_t(x)] >> 8);
      p[3] = uint8_t(colors[size_t(x)]);
    }
  }
  CGDataProviderRef provider =
      CGDataProviderCreateWithData(nullptr, pixels, rowBytes * size_t(size.height), releasePixels);
  if (!provider) {
    std::free(pixels);
    return memFullErr;
  }
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  *outImage = CGImageCreate(size_t(size.width), size_t(size.height), 8, 32, rowBytes, space,
                            inMask ? kCGImageAlphaFirst : kCGImageAlphaNoneSkipFirst, provider,
                            nullptr, true, kCGRenderingIntentDefault);
  CGColorSpaceRelease(space);
  CGDataProviderRelease(provider);
  return *outImage ? OSStatus(noErr) : OSStatus(memFullErr);
}

#endif
