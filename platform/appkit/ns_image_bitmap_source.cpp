#include "appkit/ns_image_bitmap_source.h"

#include "appkit/ns_bitmap_image_rep.h"
#include "coregraphics/cg_data_provider.h"
#include "foundation/ns_string.h"

namespace voq::appkit {

namespace {

using voq::imageio::ColorModel;
using voq::imageio::PixelLayout;

bool bitmapInfoOf(const PixelLayout& l, CGBitmapInfo* info) {
  if (l.planar) return false;
  const int used = l.bitsPerSample * l.samplesPerPixel;
  CGImageAlphaInfo alpha;
  if (l.hasAlpha) {
    if (l.bitsPerPixel != used) return false;
    alpha = l.premultiplied
                ? (l.alphaFirst ? kCGImageAlphaPremultipliedFirst : kCGImageAlphaPremultipliedLast)
                : (l.alphaFirst ? kCGImageAlphaFirst : kCGImageAlphaLast);
  } else if (l.bitsPerPixel == used) {
    alpha = kCGImageAlphaNone;
  } else if (l.bitsPerPixel == used + l.bitsPerSample) {
    alpha = kCGImageAlphaNoneSkipLast;
  } else {
    return false;
  }
  *info = alpha | (l.bitsPerSample == 16 ? kCGBitmapByteOrder16Host : 0);
  return true;
}

// The space the representation's CGImage uses: device spaces for the device colour
// space names, the generic ones otherwise.
CGColorSpaceRef createSpaceOf(ColorModel model, NSString* name) {
  const bool device = name && name->hasPrefix(NSString::stringWithUTF8String("NSDevice"));
  switch (model) {
    case ColorModel::Gray:
      return device ? CGColorSpaceCreateDeviceGray()
                    : CGColorSpaceCreateWithName(kCGColorSpaceGenericGray);
    case ColorModel::RGB:
      return device ? CGColorSpaceCreateDeviceRGB()
                    : CGColorSpaceCreateWithName(kCGColorSpaceGenericRGB);
    case ColorModel::CMYK:
      return CGColorSpaceCreateDeviceCMYK();
  }
  return nullptr;
}

}  // namespace

CGImageRef createCGImageSharingPixels(NSBitmapImageRep* rep) {
  const PixelLayout& l = rep->pixelLayout();
  CGBitmapInfo info = 0;
  if (!rep->bitmapData() || !bitmapInfoOf(l, &info)) return nullptr;
  objc::Ref<CGDataProvider> provider = objc::Ref<CGDataProvider>::adopt(
      CGDataProvider::alloc()->initWithBytes_owner(rep->bitmapData(), l.bytesPerPlane(), rep));
  objc::Ref<CGColorSpace> space =
      objc::Ref<CGColorSpace>::adopt(createSpaceOf(l.model, rep->colorSpaceName()));
  return CGImageCreate(l.width, l.height, l.bitsPerSample, l.bitsPerPixel, l.bytesPerRow,
                       space.get(), info, provider.get(), nullptr, true, kCGRenderingIntentDefault);
}

}  // namespace voq::appkit
