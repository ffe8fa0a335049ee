#include "appkit/ns_image_deferred_jpeg.h"

#include <cmath>

#include "appkit/ns_bitmap_image_rep_support.h"
#include "imageio/formats.h"
#include "imageio/jpeg_codec.h"

namespace voq::appkit {
namespace {

imageio::Bytes bytesOf(NSData* data) {
  if (!data || !data->bytes()) return {};
  return {static_cast<const uint8_t*>(data->bytes()), data->length()};
}

}  // namespace

std::shared_ptr<DeferredJpeg> DeferredJpeg::of(NSData* data, bool applyOrientation) {
  const imageio::Bytes bytes = bytesOf(data);
  const imageio::Format* format = imageio::formatOf(bytes);
  if (!format || format->decode != &imageio::decodeJPEG) return nullptr;
  std::optional<imageio::JpegOutline> outline = imageio::outlineJPEG(bytes);
  if (!outline || !outline->singleScan) return nullptr;
  if (applyOrientation && outline->properties.orientation != 1) return nullptr;
  return std::make_shared<DeferredJpeg>(
      data, outline->width, outline->height,
      pointSizeAtResolution(outline->width, outline->height, outline->properties));
}

DeferredJpeg::DeferredJpeg(NSData* data, uint32_t pixelsWide, uint32_t pixelsHigh, NSSize size)
    : data_(objc::Ref<NSData>::retain(data)),
      pixelsWide_(pixelsWide),
      pixelsHigh_(pixelsHigh),
      size_(size) {}

objc::Ref<NSBitmapImageRep> DeferredJpeg::reducedFor(double scaleX, double scaleY) {
  if (!(scaleX > 0 && scaleY > 0)) return {};
  int denominator = 1;
  for (int d : {8, 4, 2})
    if (d * kMargin * scaleX <= 1 && d * kMargin * scaleY <= 1) {
      denominator = d;
      break;
    }
  if (denominator == 1) return {};
  std::lock_guard lock(mutex_);
  if (denominator_ != denominator) {
    reduced_ = {};
    denominator_ = 0;
    std::optional<imageio::DecodedImage> image =
        imageio::decodeJPEGReduced(bytesOf(data_.get()), denominator);
    if (!image) return {};
    auto rep = objc::Ref<NSBitmapImageRep>::adopt(
        NSBitmapImageRep::alloc()->initWithDecodedImage(std::move(*image)));
    if (!rep) return {};
    rep->setSize(size_);
    reduced_ = std::move(rep);
    denominator_ = denominator;
  }
  return reduced_;
}

}  // namespace voq::appkit
