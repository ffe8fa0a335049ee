// Images of the platform's system icons: initWithIconRef and the system image names.
#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_graphics.h"
#include "appkit/ns_image.h"
#include "appkit/ns_image_named.h"
#include "appkit/ns_image_names.h"
#include "carbon/icons.h"

namespace {

// An icon is 32 points; the larger pixel sizes serve bigger destinations.
constexpr float kIconPoints = 32;
constexpr UInt32 kIconPixels[] = {32, 64, 128, 256};

}  // namespace

NSImage* NSImage::initWithIconRef(IconRef icon) {
  if (!icon) {
    release();
    return nullptr;
  }
  for (UInt32 pixels : kIconPixels) {
    objc::Ref<NSBitmapImageRep> rep = objc::Ref<NSBitmapImageRep>::adopt(
        NSBitmapImageRep::alloc()
            ->initWithBitmapDataPlanes_pixelsWide_pixelsHigh_bitsPerSample_samplesPerPixel_hasAlpha_isPlanar_colorSpaceName_bytesPerRow_bitsPerPixel(
                nullptr, NSInteger(pixels), NSInteger(pixels), 8, 4, YES, NO,
                NSCalibratedRGBColorSpace, 0, 32));
    if (!rep ||
        VOQIconRefRender(icon, pixels, rep->bitmapData(), size_t(rep->bytesPerRow())) != noErr) {
      release();
      return nullptr;
    }
    rep->setSize(NSMakeSize(kIconPoints, kIconPoints));
    reps_.push_back(objc::Ref<NSImageRep>::retain(rep.get()));
  }
  size_ = NSMakeSize(kIconPoints, kIconPoints);
  return this;
}

namespace voq::appkit {

NSImage* newSystemImage(const char* name) {
  const OSType type = VOQSystemIconTypeForImageName(name);
  IconRef icon = nullptr;
  if (!type || GetIconRef(0, kSystemIconsCreator, type, &icon) != noErr) return nullptr;
  NSImage* image = NSImage::alloc()->initWithIconRef(icon);
  ReleaseIconRef(icon);
  return image;
}

}  // namespace voq::appkit
