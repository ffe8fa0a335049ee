// The JPEG of an NSImage whose decoding waits until the image is used: drawn much
// smaller than its pixels, it is decoded at a reduced DCT size instead, which costs a
// fraction of the time and memory of the full picture; any other use decodes it whole.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "appkit/ns_bitmap_image_rep.h"
#include "foundation/ns_data.h"
#include "foundation/ns_geometry.h"
#include "objc/object.h"

namespace voq::appkit {

class DeferredJpeg {
 public:
  // Null unless data is a JPEG whose decoding can wait: one sequential scan of grey or
  // colour (such a file decodes whenever its headers do, so waiting changes no result),
  // with no orientation to apply when applyOrientation says so.
  static std::shared_ptr<DeferredJpeg> of(NSData* data, bool applyOrientation);

  DeferredJpeg(NSData* data, uint32_t pixelsWide, uint32_t pixelsHigh, NSSize size);

  NSData* data() const { return data_.get(); }
  // The size in points of the full decode's representation.
  NSSize size() const { return size_; }
  uint32_t pixelsWide() const { return pixelsWide_; }
  uint32_t pixelsHigh() const { return pixelsHigh_; }

  // The picture decoded at the smallest DCT size that keeps at least kMargin source
  // pixels for every device pixel drawn (scaleX, scaleY: device pixels per image pixel),
  // as a representation of the image's size in points; null when no reduction keeps
  // that margin or the decode fails. The last one is kept for the next drawing.
  objc::Ref<NSBitmapImageRep> reducedFor(double scaleX, double scaleY);

  // The resampler's Lanczos-3 then works over at least this reduction, so the DCT
  // scaling's softer filter stays well inside its quality.
  static constexpr double kMargin = 2;

 private:
  objc::Ref<NSData> data_;
  uint32_t pixelsWide_, pixelsHigh_;
  NSSize size_;
  std::mutex mutex_;
  int denominator_ = 0;  // of reduced_
  objc::Ref<NSBitmapImageRep> reduced_;
};

}  // namespace voq::appkit
