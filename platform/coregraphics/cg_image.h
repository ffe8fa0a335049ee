// CGImage: an immutable bitmap over a data provider's bytes. Rows run from the top of
// the image down; drawing places the first row at the top of the destination rectangle.
#pragma once

#include <vector>

#include "corefoundation/cf_base.h"
#include "coregraphics/cg_bitmap_info.h"
#include "coregraphics/cg_color_space.h"
#include "coregraphics/cg_data_provider.h"
#include "coregraphics/cg_geometry.h"
#include "coregraphics/raster/pixel_layout.h"

class VOQ_EXPORT CGImage : public NSObject {
  VOQ_DECLARE_CLASS(CGImage)
 public:
  // Checks everything CGImageCreate describes; null when the description is not one
  // this library can draw or the provider holds too few bytes.
  CGImage* initWithWidth(size_t width, size_t height, size_t bitsPerComponent, size_t bitsPerPixel,
                         size_t bytesPerRow, CGColorSpaceRef space, CGBitmapInfo bitmapInfo,
                         CGDataProviderRef provider, const CGFloat* decode, bool shouldInterpolate,
                         CGColorRenderingIntent intent);

  size_t width() const { return width_; }
  size_t height() const { return height_; }
  size_t bitsPerComponent() const { return size_t(layout_.bitsPerComponent); }
  size_t bitsPerPixel() const { return size_t(layout_.bitsPerPixel); }
  size_t bytesPerRow() const { return bytesPerRow_; }
  CGColorSpaceRef colorSpace() const { return space_.get(); }
  CGBitmapInfo bitmapInfo() const { return bitmapInfo_; }
  CGImageAlphaInfo alphaInfo() const { return layout_.alphaInfo; }
  CGDataProviderRef dataProvider() const { return provider_.get(); }
  const CGFloat* decode() const { return decode_.empty() ? nullptr : decode_.data(); }
  bool shouldInterpolate() const { return shouldInterpolate_; }
  CGColorRenderingIntent renderingIntent() const { return intent_; }

  const cg::raster::PixelLayout& layout() const { return layout_; }
  const uint8_t* bytes() const { return provider_->bytes(); }
  std::string descriptionText() const override;

 protected:
  CGImage() = default;
  ~CGImage() override = default;

 private:
  size_t width_ = 0, height_ = 0, bytesPerRow_ = 0;
  objc::Ref<CGColorSpace> space_;
  CGBitmapInfo bitmapInfo_ = 0;
  objc::Ref<CGDataProvider> provider_;
  std::vector<CGFloat> decode_;
  bool shouldInterpolate_ = true;
  CGColorRenderingIntent intent_ = kCGRenderingIntentDefault;
  cg::raster::PixelLayout layout_;
};

using CGImageRef = CGImage*;

VOQ_EXPORT CFTypeID CGImageGetTypeID();

// A new image (the caller releases it) that reads provider's bytes. Formats: 1, 2, 4,
// 8 or 16 bits per component, or 32-bit floats; grey, RGB or CMYK with or without alpha
// (first or last, premultiplied or not, or a skipped byte); alpha only; default, 16-bit
// or 32-bit little or big byte order. Null for anything else.
VOQ_EXPORT CGImageRef CGImageCreate(size_t width, size_t height, size_t bitsPerComponent,
                                    size_t bitsPerPixel, size_t bytesPerRow, CGColorSpaceRef space,
                                    CGBitmapInfo bitmapInfo, CGDataProviderRef provider,
                                    const CGFloat* decode, bool shouldInterpolate,
                                    CGColorRenderingIntent intent);
// A new image of the pixels of rect (in pixels, origin at the image's top left, made
// integral and clipped to the image), copied; null when nothing is left.
VOQ_EXPORT CGImageRef CGImageCreateWithImageInRect(CGImageRef image, CGRect rect);
// A new image of the same pixels tagged with another space of as many components.
VOQ_EXPORT CGImageRef CGImageCreateCopyWithColorSpace(CGImageRef image, CGColorSpaceRef space);
VOQ_EXPORT CGImageRef CGImageCreateCopy(CGImageRef image);
VOQ_EXPORT CGImageRef CGImageRetain(CGImageRef image);  // null-safe
VOQ_EXPORT void CGImageRelease(CGImageRef image);       // null-safe

// Accessors give 0 / null for a null image; returned objects are not retained.
VOQ_EXPORT size_t CGImageGetWidth(CGImageRef image);
VOQ_EXPORT size_t CGImageGetHeight(CGImageRef image);
VOQ_EXPORT size_t CGImageGetBitsPerComponent(CGImageRef image);
VOQ_EXPORT size_t CGImageGetBitsPerPixel(CGImageRef image);
VOQ_EXPORT size_t CGImageGetBytesPerRow(CGImageRef image);
VOQ_EXPORT CGColorSpaceRef CGImageGetColorSpace(CGImageRef image);
VOQ_EXPORT CGImageAlphaInfo CGImageGetAlphaInfo(CGImageRef image);
VOQ_EXPORT CGBitmapInfo CGImageGetBitmapInfo(CGImageRef image);
VOQ_EXPORT CGDataProviderRef CGImageGetDataProvider(CGImageRef image);
VOQ_EXPORT const CGFloat* CGImageGetDecode(CGImageRef image);
VOQ_EXPORT bool CGImageGetShouldInterpolate(CGImageRef image);
VOQ_EXPORT CGColorRenderingIntent CGImageGetRenderingIntent(CGImageRef image);
VOQ_EXPORT bool CGImageIsMask(CGImageRef image);
