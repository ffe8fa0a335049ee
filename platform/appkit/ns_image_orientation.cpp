#include "appkit/ns_image_orientation.h"

#include <cstring>

#include "appkit/ns_bitmap_image_rep.h"

namespace voq::appkit {

namespace {

// Where the pixel shown at (x, y) of the turned image lies in the stored one; rows
// count from the top in both.
struct SourceOf {
  uint32_t w, h;
  int orientation;

  void operator()(uint32_t x, uint32_t y, uint32_t* sx, uint32_t* sy) const {
    switch (orientation) {
      case 2:
        *sx = w - 1 - x;
        *sy = y;
        break;
      case 3:
        *sx = w - 1 - x;
        *sy = h - 1 - y;
        break;
      case 4:
        *sx = x;
        *sy = h - 1 - y;
        break;
      case 5:
        *sx = y;
        *sy = x;
        break;
      case 6:
        *sx = y;
        *sy = h - 1 - x;
        break;
      case 7:
        *sx = w - 1 - y;
        *sy = h - 1 - x;
        break;
      case 8:
        *sx = w - 1 - y;
        *sy = x;
        break;
      default:
        *sx = x;
        *sy = y;
        break;
    }
  }
};

bool bitAt(const uint8_t* row, size_t bit) { return (row[bit >> 3] >> (7 - (bit & 7))) & 1; }

void setBit(uint8_t* row, size_t bit, bool on) {
  const uint8_t mask = uint8_t(0x80u >> (bit & 7));
  if (on)
    row[bit >> 3] |= mask;
  else
    row[bit >> 3] &= uint8_t(~mask);
}

}  // namespace

void orientPixels(const uint8_t* src, size_t srcRowBytes, uint32_t w, uint32_t h,
                  unsigned bitsPerPixel, uint8_t* dst, size_t dstRowBytes, int orientation) {
  const bool swap = orientationSwapsAxes(orientation);
  const uint32_t dw = swap ? h : w, dh = swap ? w : h;
  const SourceOf sourceOf{w, h, orientation};
  uint32_t sx = 0, sy = 0;
  if (bitsPerPixel % 8 == 0) {
    const size_t bytes = bitsPerPixel / 8;
    for (uint32_t y = 0; y < dh; ++y) {
      uint8_t* out = dst + y * dstRowBytes;
      for (uint32_t x = 0; x < dw; ++x) {
        sourceOf(x, y, &sx, &sy);
        std::memcpy(out + x * bytes, src + sy * srcRowBytes + sx * bytes, bytes);
      }
    }
    return;
  }
  // Pixels smaller than a byte (or not a whole number of bytes) move bit by bit.
  for (uint32_t y = 0; y < dh; ++y) {
    uint8_t* out = dst + y * dstRowBytes;
    for (uint32_t x = 0; x < dw; ++x) {
      sourceOf(x, y, &sx, &sy);
      const uint8_t* in = src + sy * srcRowBytes;
      for (unsigned b = 0; b < bitsPerPixel; ++b)
        setBit(out, size_t(x) * bitsPerPixel + b, bitAt(in, size_t(sx) * bitsPerPixel + b));
    }
  }
}

}  // namespace voq::appkit

namespace voq::appkit {

NSBitmapImageRep* bitmapImageRepApplyingOrientation(NSBitmapImageRep* rep, int orientation) {
  if (orientation < 2 || orientation > 8) return rep;
  const NSInteger w = rep->pixelsWide(), h = rep->pixelsHigh();
  const bool swap = orientationSwapsAxes(orientation);
  const NSInteger planes = rep->isPlanar() ? rep->samplesPerPixel() : 1;
  NSBitmapImageRep* turned =
      NSBitmapImageRep::alloc()
          ->initWithBitmapDataPlanes_pixelsWide_pixelsHigh_bitsPerSample_samplesPerPixel_hasAlpha_isPlanar_colorSpaceName_bitmapFormat_bytesPerRow_bitsPerPixel(
              nullptr, swap ? h : w, swap ? w : h, rep->bitsPerSample(), rep->samplesPerPixel(),
              rep->hasAlpha(), rep->isPlanar(), rep->colorSpaceName(), rep->bitmapFormat(), 0,
              rep->bitsPerPixel());
  if (!turned) return nullptr;
  turned->autorelease();
  unsigned char* from[5] = {};
  unsigned char* to[5] = {};
  rep->getBitmapDataPlanes(from);
  turned->getBitmapDataPlanes(to);
  for (NSInteger p = 0; p < planes; ++p) {
    if (!from[p] || !to[p]) return nullptr;
    orientPixels(from[p], size_t(rep->bytesPerRow()), uint32_t(w), uint32_t(h),
                 unsigned(rep->bitsPerPixel()), to[p], size_t(turned->bytesPerRow()), orientation);
  }
  const NSSize s = rep->size();
  turned->setSize(swap ? NSMakeSize(s.height, s.width) : s);
  for (NSString* key : {NSImageCompressionMethod, NSImageCompressionFactor, NSImageRGBColorTable,
                        NSImageColorSyncProfileData, NSImageGamma, NSImageProgressive,
                        NSImageEXIFData, NSImageInterlaced})
    if (id value = rep->valueForProperty(key)) turned->setProperty_withValue(key, value);
  return turned;
}

}  // namespace voq::appkit
