// CGContext: a drawing destination with a stack of graphics states. Every context here
// is a bitmap context (cg_bitmap_context.h). User space has its origin at the lower
// left of the bitmap, y up; the bitmap's first row in memory is its top row.
#pragma once

#include <array>
#include <vector>

#include "corefoundation/cf_base.h"
#include "coregraphics/cg_affine_transform.h"
#include "coregraphics/cg_bitmap_info.h"
#include "coregraphics/cg_blend_mode.h"
#include "coregraphics/cg_color.h"
#include "coregraphics/cg_color_space.h"
#include "coregraphics/cg_image.h"
#include "coregraphics/raster/aligned_buffer.h"
#include "coregraphics/raster/pixel_layout.h"
#include "coregraphics/raster/surface.h"

using CGBitmapContextReleaseDataCallback = void (*)(void* releaseInfo, void* data);

namespace cg {

struct GraphicsState {
  CGAffineTransform ctm = CGAffineTransformIdentity;
  raster::Box clip;                         // in pixels, rows from the top
  std::array<float, 4> fill{0, 0, 0, 1};    // straight (not premultiplied) RGBA
  std::array<float, 4> stroke{0, 0, 0, 1};  // kept for callers; nothing strokes here
  objc::Ref<CGColorSpace> fillSpace;        // for CGContextSetFillColor; null = device RGB
  float alpha = 1;
  CGBlendMode blendMode = kCGBlendModeNormal;
  CGInterpolationQuality interpolation = kCGInterpolationDefault;
  bool antialias = true;
};

}  // namespace cg

class VOQ_EXPORT CGContext : public NSObject {
  VOQ_DECLARE_CLASS(CGContext)
 public:
  // See CGBitmapContextCreateWithData.
  CGContext* initWithData(void* data, size_t width, size_t height, size_t bitsPerComponent,
                          size_t bytesPerRow, CGColorSpaceRef space, CGBitmapInfo bitmapInfo,
                          CGBitmapContextReleaseDataCallback releaseCallback, void* releaseInfo);

  cg::GraphicsState& state() { return state_; }
  const cg::GraphicsState& state() const { return state_; }
  void saveGState();
  void restoreGState();  // an unbalanced restore is ignored

  void fillRect(CGRect rect);
  void clearRect(CGRect rect);
  void drawImage(CGRect rect, CGImage* image);
  void clipToRect(CGRect rect);
  // The clip in user space (the bounding box when the transform rotates).
  CGRect clipBoundingBox() const;

  void* data() const { return surface_.data; }
  size_t width() const { return size_t(surface_.width); }
  size_t height() const { return size_t(surface_.height); }
  size_t bytesPerRow() const { return surface_.stride; }
  size_t bitsPerComponent() const { return size_t(layout_.bitsPerComponent); }
  size_t bitsPerPixel() const { return size_t(layout_.bitsPerPixel); }
  CGColorSpaceRef colorSpace() const { return space_.get(); }
  CGBitmapInfo bitmapInfo() const { return bitmapInfo_; }
  CGImageAlphaInfo alphaInfo() const { return layout_.alphaInfo; }
  // A new image of a copy of the pixels; null when memory fails.
  CGImageRef createImage() const;

 protected:
  CGContext() = default;
  ~CGContext() override;

 private:
  // The current transform followed by the flip into pixel rows.
  CGAffineTransform pixelTransform() const;
  void fill(CGRect rect, CGBlendMode mode, const std::array<uint8_t, 4>& argb);

  cg::AlignedBuffer ownData_;
  cg::raster::Surface surface_;
  cg::raster::PixelLayout layout_;
  objc::Ref<CGColorSpace> space_;
  CGBitmapInfo bitmapInfo_ = 0;
  CGBitmapContextReleaseDataCallback releaseCallback_ = nullptr;
  void* releaseInfo_ = nullptr;
  cg::GraphicsState state_;
  std::vector<cg::GraphicsState> saved_;
};

using CGContextRef = CGContext*;

VOQ_EXPORT CFTypeID CGContextGetTypeID();

VOQ_EXPORT CGContextRef CGContextRetain(CGContextRef context);  // null-safe
VOQ_EXPORT void CGContextRelease(CGContextRef context);         // null-safe

// Graphics state: the transform, clip, fill colour, alpha, blend mode, interpolation
// quality and antialiasing are saved and restored together.
VOQ_EXPORT void CGContextSaveGState(CGContextRef context);
VOQ_EXPORT void CGContextRestoreGState(CGContextRef context);

VOQ_EXPORT CGAffineTransform CGContextGetCTM(CGContextRef context);
VOQ_EXPORT void CGContextConcatCTM(CGContextRef context, CGAffineTransform transform);
VOQ_EXPORT void CGContextTranslateCTM(CGContextRef context, CGFloat tx, CGFloat ty);
VOQ_EXPORT void CGContextScaleCTM(CGContextRef context, CGFloat sx, CGFloat sy);
VOQ_EXPORT void CGContextRotateCTM(CGContextRef context, CGFloat angle);

VOQ_EXPORT void CGContextSetRGBFillColor(CGContextRef context, CGFloat red, CGFloat green,
                                         CGFloat blue, CGFloat alpha);
VOQ_EXPORT void CGContextSetGrayFillColor(CGContextRef context, CGFloat gray, CGFloat alpha);
VOQ_EXPORT void CGContextSetCMYKFillColor(CGContextRef context, CGFloat cyan, CGFloat magenta,
                                          CGFloat yellow, CGFloat black, CGFloat alpha);
VOQ_EXPORT void CGContextSetFillColorWithColor(CGContextRef context, CGColorRef color);
// Sets the space for CGContextSetFillColor and the fill to opaque black in it.
VOQ_EXPORT void CGContextSetFillColorSpace(CGContextRef context, CGColorSpaceRef space);
// Components of the fill space plus alpha.
VOQ_EXPORT void CGContextSetFillColor(CGContextRef context, const CGFloat* components);

// The stroke colour is part of the state, though this library strokes nothing.
VOQ_EXPORT void CGContextSetRGBStrokeColor(CGContextRef context, CGFloat red, CGFloat green,
                                           CGFloat blue, CGFloat alpha);
VOQ_EXPORT void CGContextSetGrayStrokeColor(CGContextRef context, CGFloat gray, CGFloat alpha);
VOQ_EXPORT void CGContextSetStrokeColorWithColor(CGContextRef context, CGColorRef color);

VOQ_EXPORT void CGContextSetAlpha(CGContextRef context, CGFloat alpha);  // clamped to 0..1
VOQ_EXPORT void CGContextSetBlendMode(CGContextRef context, CGBlendMode mode);
VOQ_EXPORT void CGContextSetInterpolationQuality(CGContextRef context,
                                                 CGInterpolationQuality quality);
VOQ_EXPORT CGInterpolationQuality CGContextGetInterpolationQuality(CGContextRef context);
VOQ_EXPORT void CGContextSetShouldAntialias(CGContextRef context, bool shouldAntialias);

VOQ_EXPORT void CGContextFillRect(CGContextRef context, CGRect rect);
VOQ_EXPORT void CGContextFillRects(CGContextRef context, const CGRect* rects, size_t count);
// Makes the rectangle transparent (black for contexts without alpha), whatever the
// blend mode and alpha.
VOQ_EXPORT void CGContextClearRect(CGContextRef context, CGRect rect);
// Draws the whole image scaled into rect, its first row at the top of rect.
VOQ_EXPORT void CGContextDrawImage(CGContextRef context, CGRect rect, CGImageRef image);

// Intersects the clip with rect (its bounding box when the transform rotates), with
// edges rounded to whole pixels.
VOQ_EXPORT void CGContextClipToRect(CGContextRef context, CGRect rect);
VOQ_EXPORT CGRect CGContextGetClipBoundingBox(CGContextRef context);

// A bitmap context draws at once: these have nothing left to do.
VOQ_EXPORT void CGContextFlush(CGContextRef context);
VOQ_EXPORT void CGContextSynchronize(CGContextRef context);
