#include "coregraphics/cg_image.h"

#include <cmath>
#include <cstring>

#include "corefoundation/cf_base.h"

VOQ_DEFINE_CF_CLASS(CGImage, NSObject, cf::newTypeID())

CFTypeID CGImageGetTypeID() { return CGImage::classObject()->cfTypeID; }

namespace {

bool mulOverflows(size_t a, size_t b, size_t* out) { return __builtin_mul_overflow(a, b, out); }

}  // namespace

CGImage* CGImage::initWithWidth(size_t width, size_t height, size_t bpc, size_t bpp,
                                size_t bytesPerRow, CGColorSpaceRef space, CGBitmapInfo bitmapInfo,
                                CGDataProviderRef provider, const CGFloat* decode,
                                bool shouldInterpolate, CGColorRenderingIntent intent) {
  auto fail = [this] {
    release();
    return nullptr;
  };
  // pixman addresses pixels with ints.
  constexpr size_t kMaxSide = size_t(1) << 24;
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || !provider)
    return fail();
  auto layout = cg::raster::describePixels(bpc, bpp, space, bitmapInfo);
  if (!layout) return fail();
  size_t bits;
  if (mulOverflows(width, bpp, &bits)) return fail();
  const size_t rowBytes = (bits + 7) / 8;
  if (bytesPerRow < rowBytes || bytesPerRow > size_t(INT32_MAX)) return fail();
  size_t needed;
  if (mulOverflows(bytesPerRow, height - 1, &needed) ||
      __builtin_add_overflow(needed, rowBytes, &needed) || provider->size() < needed)
    return fail();

  width_ = width;
  height_ = height;
  bytesPerRow_ = bytesPerRow;
  if (layout->alphaInfo != kCGImageAlphaOnly || space)
    space_ = objc::Ref<CGColorSpace>::retain(space);
  bitmapInfo_ = bitmapInfo;
  provider_ = objc::Ref<CGDataProvider>::retain(provider);
  if (decode && layout->colorComponents > 0) {
    decode_.assign(decode, decode + 2 * layout->colorComponents);
    for (CGFloat v : decode_)
      if (!std::isfinite(v)) return fail();
  }
  shouldInterpolate_ = shouldInterpolate;
  intent_ = intent;
  layout_ = *layout;
  return this;
}

std::string CGImage::descriptionText() const {
  return "<CGImage " + std::to_string(width_) + "x" + std::to_string(height_) + " " +
         std::to_string(layout_.bitsPerComponent) + "bpc " + std::to_string(layout_.bitsPerPixel) +
         "bpp info " + std::to_string(bitmapInfo_) + ">";
}

CGImageRef CGImageCreate(size_t width, size_t height, size_t bitsPerComponent, size_t bitsPerPixel,
                         size_t bytesPerRow, CGColorSpaceRef space, CGBitmapInfo bitmapInfo,
                         CGDataProviderRef provider, const CGFloat* decode, bool shouldInterpolate,
                         CGColorRenderingIntent intent) {
  return CGImage::alloc()->initWithWidth(width, height, bitsPerComponent, bitsPerPixel, bytesPerRow,
                                         space, bitmapInfo, provider, decode, shouldInterpolate,
                                         intent);
}

CGImageRef CGImageCreateWithImageInRect(CGImageRef image, CGRect rect) {
  if (!image || CGRectIsNull(rect)) return nullptr;
  CGRect bounds = CGRectMake(0, 0, CGFloat(image->width()), CGFloat(image->height()));
  CGRect r = CGRectIntersection(CGRectIntegral(rect), bounds);
  if (CGRectIsEmpty(r)) return nullptr;
  const size_t x0 = size_t(r.origin.x), y0 = size_t(r.origin.y);
  const size_t w = size_t(r.size.width), h = size_t(r.size.height);
  const size_t bpp = image->bitsPerPixel();
  const size_t rowBytes = (w * bpp + 7) / 8;
  cg::AlignedBuffer copy = cg::AlignedBuffer::allocate(rowBytes * h, true);
  if (!copy) return nullptr;
  for (size_t y = 0; y < h; ++y) {
    const uint8_t* in = image->bytes() + (y0 + y) * image->bytesPerRow();
    uint8_t* out = copy.data() + y * rowBytes;
    if (bpp % 8 == 0) {
      std::memcpy(out, in + x0 * bpp / 8, rowBytes);
      continue;
    }
    // Sub-byte pixels: move the bits, most significant first.
    for (size_t bit = 0; bit < w * bpp; ++bit) {
      size_t from = x0 * bpp + bit;
      if ((in[from / 8] >> (7 - from % 8)) & 1) out[bit / 8] |= uint8_t(0x80 >> (bit % 8));
    }
  }
  objc::Ref<CGDataProvider> provider =
      objc::Ref<CGDataProvider>::adopt(CGDataProvider::alloc()->initWithBuffer(std::move(copy)));
  return CGImageCreate(w, h, image->bitsPerComponent(), bpp, rowBytes, image->colorSpace(),
                       image->bitmapInfo(), provider.get(), image->decode(),
                       image->shouldInterpolate(), image->renderingIntent());
}

CGImageRef CGImageCreateCopyWithColorSpace(CGImageRef image, CGColorSpaceRef space) {
  if (!image || !space || !image->colorSpace() ||
      space->numberOfComponents() != image->colorSpace()->numberOfComponents())
    return nullptr;
  return CGImageCreate(image->width(), image->height(), image->bitsPerComponent(),
                       image->bitsPerPixel(), image->bytesPerRow(), space, image->bitmapInfo(),
                       image->dataProvider(), image->decode(), image->shouldInterpolate(),
                       image->renderingIntent());
}

CGImageRef CGImageCreateCopy(CGImageRef image) {
  if (!image) return nullptr;
  image->retain();  // images are immutable: a copy is the same image
  return image;
}

CGImageRef CGImageRetain(CGImageRef image) {
  if (image) image->retain();
  return image;
}

void CGImageRelease(CGImageRef image) {
  if (image) image->release();
}

size_t CGImageGetWidth(CGImageRef image) { return image ? image->width() : 0; }
size_t CGImageGetHeight(CGImageRef image) { return image ? image->height() : 0; }
size_t CGImageGetBitsPerComponent(CGImageRef image) {
  return image ? image->bitsPerComponent() : 0;
}
size_t CGImageGetBitsPerPixel(CGImageRef image) { return image ? image->bitsPerPixel() : 0; }
size_t CGImageGetBytesPerRow(CGImageRef image) { return image ? image->bytesPerRow() : 0; }
CGColorSpaceRef CGImageGetColorSpace(CGImageRef image) {
  return image ? image->colorSpace() : nullptr;
}
CGImageAlphaInfo CGImageGetAlphaInfo(CGImageRef image) {
  return image ? image->alphaInfo() : kCGImageAlphaNone;
}
CGBitmapInfo CGImageGetBitmapInfo(CGImageRef image) { return image ? image->bitmapInfo() : 0; }
CGDataProviderRef CGImageGetDataProvider(CGImageRef image) {
  return image ? image->dataProvider() : nullptr;
}
const CGFloat* CGImageGetDecode(CGImageRef image) { return image ? image->decode() : nullptr; }
bool CGImageGetShouldInterpolate(CGImageRef image) { return image && image->shouldInterpolate(); }
CGColorRenderingIntent CGImageGetRenderingIntent(CGImageRef image) {
  return image ? image->renderingIntent() : kCGRenderingIntentDefault;
}
bool CGImageIsMask(CGImageRef) { return false; }  // image masks are not made here
