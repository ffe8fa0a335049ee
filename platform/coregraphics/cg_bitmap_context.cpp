#include "coregraphics/cg_bitmap_context.h"

#include <cstring>

namespace {

// pixman addresses pixels and rows with ints.
constexpr size_t kMaxSide = size_t(1) << 24;
constexpr size_t kMaxBytes = size_t(1) << 32;

// The layouts a context can draw into, and pixman's name for each.
pixman_format_code_t contextFormat(const cg::raster::PixelLayout& p) {
  if (p.bitsPerComponent != 8 || p.floatComponents) return pixman_format_code_t(0);
  if (p.alphaInfo == kCGImageAlphaOnly) return PIXMAN_a8;
  if (p.model == kCGColorSpaceModelMonochrome)
    return p.alphaInfo == kCGImageAlphaNone ? PIXMAN_g8 : pixman_format_code_t(0);
  if (p.model != kCGColorSpaceModelRGB || p.bitsPerPixel != 32) return pixman_format_code_t(0);
  switch (p.alphaInfo) {
    case kCGImageAlphaPremultipliedFirst:
    case kCGImageAlphaPremultipliedLast:
    case kCGImageAlphaNoneSkipFirst:
    case kCGImageAlphaNoneSkipLast:
      return cg::raster::pixmanFormatOf(p);
    default:
      return pixman_format_code_t(0);
  }
}

}  // namespace

CGContext* CGContext::initWithData(void* data, size_t width, size_t height, size_t bpc,
                                   size_t bytesPerRow, CGColorSpaceRef space,
                                   CGBitmapInfo bitmapInfo,
                                   CGBitmapContextReleaseDataCallback releaseCallback,
                                   void* releaseInfo) {
  auto fail = [this] {
    release();
    return nullptr;
  };
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return fail();
  const CGImageAlphaInfo alpha = CGImageAlphaInfo(bitmapInfo & kCGBitmapAlphaInfoMask);
  if (alpha == kCGImageAlphaOnly && space && space->model() != kCGColorSpaceModelMonochrome)
    return fail();
  // A pixel is its components (a skipped byte included) side by side.
  size_t slots = alpha == kCGImageAlphaOnly ? 1
                                            : (space ? space->numberOfComponents() : 0) +
                                                  (alpha == kCGImageAlphaNone ? 0 : 1);
  auto layout = cg::raster::describePixels(bpc, bpc * slots, space, bitmapInfo);
  if (!layout) return fail();
  const pixman_format_code_t format = contextFormat(*layout);
  if (!format) return fail();

  const size_t rowBytes = layout->bytesPerRowFor(width);
  if (bytesPerRow == 0) bytesPerRow = data ? rowBytes : (rowBytes + 15) & ~size_t(15);
  if (bytesPerRow < rowBytes || bytesPerRow > size_t(INT32_MAX)) return fail();
  size_t total;
  if (__builtin_mul_overflow(bytesPerRow, height, &total) || total > kMaxBytes) return fail();
  if (!data) {
    ownData_ = cg::AlignedBuffer::allocate(total, true);
    if (!ownData_) return fail();
    data = ownData_.data();
  }

  layout_ = *layout;
  space_ = objc::Ref<CGColorSpace>::retain(space);
  bitmapInfo_ = bitmapInfo;
  surface_.data = static_cast<uint8_t*>(data);
  surface_.width = int(width);
  surface_.height = int(height);
  surface_.stride = bytesPerRow;
  surface_.format = format;
  surface_.skipByte = layout->skipSlot() >= 0 ? layout->byteOfSlot(layout->skipSlot()) : -1;
  state_.clip = surface_.bounds();
  releaseCallback_ = releaseCallback;
  releaseInfo_ = releaseInfo;
  return this;
}

CGImageRef CGContext::createImage() const {
  const size_t rowBytes = layout_.bytesPerRowFor(width());
  const size_t used = surface_.stride * (height() - 1) + rowBytes;
  cg::AlignedBuffer copy = cg::AlignedBuffer::allocate(surface_.stride * height(), true);
  if (!copy) return nullptr;
  std::memcpy(copy.data(), surface_.data, used);
  objc::Ref<CGDataProvider> provider =
      objc::Ref<CGDataProvider>::adopt(CGDataProvider::alloc()->initWithBuffer(std::move(copy)));
  return CGImageCreate(width(), height(), bitsPerComponent(), bitsPerPixel(), bytesPerRow(),
                       space_.get(), bitmapInfo_, provider.get(), nullptr, true,
                       kCGRenderingIntentDefault);
}

CGContextRef CGBitmapContextCreate(void* data, size_t width, size_t height, size_t bitsPerComponent,
                                   size_t bytesPerRow, CGColorSpaceRef space, uint32_t bitmapInfo) {
  return CGContext::alloc()->initWithData(data, width, height, bitsPerComponent, bytesPerRow, space,
                                          bitmapInfo, nullptr, nullptr);
}

CGContextRef CGBitmapContextCreateWithData(void* data, size_t width, size_t height,
                                           size_t bitsPerComponent, size_t bytesPerRow,
                                           CGColorSpaceRef space, uint32_t bitmapInfo,
                                           CGBitmapContextReleaseDataCallback releaseCallback,
                                           void* releaseInfo) {
  return CGContext::alloc()->initWithData(data, width, height, bitsPerComponent, bytesPerRow, space,
                                          bitmapInfo, releaseCallback, releaseInfo);
}

void* CGBitmapContextGetData(CGContextRef c) { return c ? c->data() : nullptr; }
size_t CGBitmapContextGetWidth(CGContextRef c) { return c ? c->width() : 0; }
size_t CGBitmapContextGetHeight(CGContextRef c) { return c ? c->height() : 0; }
size_t CGBitmapContextGetBitsPerComponent(CGContextRef c) { return c ? c->bitsPerComponent() : 0; }
size_t CGBitmapContextGetBitsPerPixel(CGContextRef c) { return c ? c->bitsPerPixel() : 0; }
size_t CGBitmapContextGetBytesPerRow(CGContextRef c) { return c ? c->bytesPerRow() : 0; }
CGColorSpaceRef CGBitmapContextGetColorSpace(CGContextRef c) {
  return c ? c->colorSpace() : nullptr;
}
CGImageAlphaInfo CGBitmapContextGetAlphaInfo(CGContextRef c) {
  return c ? c->alphaInfo() : kCGImageAlphaNone;
}
CGBitmapInfo CGBitmapContextGetBitmapInfo(CGContextRef c) { return c ? c->bitmapInfo() : 0; }
CGImageRef CGBitmapContextCreateImage(CGContextRef c) { return c ? c->createImage() : nullptr; }
