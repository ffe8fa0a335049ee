#include "appkit/ns_eps_image_rep.h"

#include <cmath>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_eps_header.h"
#include "appkit/ns_image_rep_rendering.h"
#include "foundation/ns_data.h"

VOQ_DEFINE_CLASS(NSEPSImageRep, NSImageRep, "initWithData:", "EPSRepresentation", "boundingBox",
                 "prepareGState")

namespace {

std::span<const uint8_t> bytesOf(NSData* data) {
  if (!data || !data->bytes()) return {};
  return {static_cast<const uint8_t*>(data->bytes()), data->length()};
}

[[maybe_unused]] const bool classMethodsAtLoad = [] {
  NSEPSImageRep::classObject()->addNativeClassMethods({"imageRepWithData:", "canInitWithData:"});
  return true;
}();

}  // namespace

NSEPSImageRep::~NSEPSImageRep() = default;

bool NSEPSImageRep::canInitWithData(NSData* data) {
  return voq::appkit::hasEPSSignature(bytesOf(data));
}

NSEPSImageRep* NSEPSImageRep::initWithData(NSData* data) {
  std::optional<voq::appkit::EPSDocument> doc = voq::appkit::readEPSDocument(bytesOf(data));
  if (!doc) {
    release();
    return nullptr;
  }
  data_ = objc::Ref<NSData>::adopt(static_cast<NSData*>(data->copy()));
  boundingBox_ = doc->boundingBox;
  if (!doc->tiffPreview.empty()) {
    NSData* tiff = NSData::dataWithBytes_length(doc->tiffPreview.data(), doc->tiffPreview.size());
    preview_ = objc::Ref<NSBitmapImageRep>::adopt(NSBitmapImageRep::alloc()->initWithData(tiff));
  }
  setSize(boundingBox_.size);
  setPixelsWide(NSInteger(std::ceil(boundingBox_.size.width)));
  setPixelsHigh(NSInteger(std::ceil(boundingBox_.size.height)));
  setColorSpaceName(NSCalibratedRGBColorSpace);
  setAlpha(true);
  setOpaque(false);
  return this;
}

NSEPSImageRep* NSEPSImageRep::imageRepWithData(NSData* data) {
  NSEPSImageRep* rep = alloc()->initWithData(data);
  return rep ? static_cast<NSEPSImageRep*>(rep->autorelease()) : nullptr;
}

bool NSEPSImageRep::draw() {
  return drawInRect_fromRect_operation_fraction_respectFlipped_hints(
      {NSZeroPoint, size()}, NSZeroRect, NSCompositingOperationSourceOver, 1, false, nullptr);
}

bool NSEPSImageRep::drawInRect_fromRect_operation_fraction_respectFlipped_hints(
    NSRect dst, NSRect src, NSCompositingOperation operation, CGFloat fraction, bool respectFlipped,
    NSDictionary* hints) {
  if (!preview_) return false;
  // The preview covers the bounding box: the part asked for, in its own points.
  const NSSize previewSize = preview_->size();
  const NSRect part =
      voq::appkit::contentPart(src, size(), NSMakeRect(0, 0, previewSize.width, previewSize.height));
  return preview_->drawInRect_fromRect_operation_fraction_respectFlipped_hints(
      dst, part, operation, fraction, respectFlipped, hints);
}

id NSEPSImageRep::copy() {
  NSEPSImageRep* rep = objc::makeWithClass<NSEPSImageRep>(class_());
  rep->copyDescriptionFrom(*this);
  rep->data_ = data_;
  rep->boundingBox_ = boundingBox_;
  rep->preview_ = preview_;
  return rep;
}
