#include "appkit/ns_image_bitmap_source.h"

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_bitmap_image_rep_support.h"
#include "coregraphics/cg_data_provider.h"

namespace voq::appkit {

using voq::imageio::PixelLayout;

CGImageRef createCGImageSharingPixels(NSBitmapImageRep* rep) {
  const PixelLayout& l = rep->pixelLayout();
  const std::optional<CGBitmapInfo> info = bitmapInfoForLayout(l);
  if (!rep->bitmapData() || !info) return nullptr;
  objc::Ref<CGDataProvider> provider = objc::Ref<CGDataProvider>::adopt(
      CGDataProvider::alloc()->initWithBytes_owner(rep->bitmapData(), l.bytesPerPlane(), rep));
  objc::Ref<CGColorSpace> space =
      objc::Ref<CGColorSpace>::adopt(createColorSpaceForBitmap(l.model, rep->colorSpaceName()));
  return CGImageCreate(l.width, l.height, l.bitsPerSample, l.bitsPerPixel, l.bytesPerRow,
                       space.get(), *info, provider.get(), nullptr, true,
                       kCGRenderingIntentDefault);
}

}  // namespace voq::appkit
