#include "appkit/ns_eps_image_rep.h"

#include <cmath>
#include <mutex>
#include <vector>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_eps_header.h"
#include "appkit/ns_image_rep_rendering.h"
#include "appkit/ns_pdf_writer.h"
#include "coregraphics/cg_bitmap_context.h"
#include "coregraphics/cg_context.h"
#include "foundation/ns_data.h"
#include "objc/autorelease_pool.h"

struct NSEPSImageRep::Preview {
  objc::Ref<NSBitmapImageRep> bitmap;
  std::once_flag madePDF;
  objc::Ref<NSPDFImageRep> pdf;
};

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
    auto bitmap = objc::Ref<NSBitmapImageRep>::adopt(NSBitmapImageRep::alloc()->initWithData(tiff));
    if (bitmap) {
      preview_ = std::make_shared<Preview>();
      preview_->bitmap = std::move(bitmap);
    }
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
  NSBitmapImageRep* preview = preview_->bitmap.get();
  // The preview covers the bounding box: the part asked for, in its own points.
  const NSSize previewSize = preview->size();
  const NSRect part = voq::appkit::contentPart(
      src, size(), NSMakeRect(0, 0, previewSize.width, previewSize.height));
  return preview->drawInRect_fromRect_operation_fraction_respectFlipped_hints(
      dst, part, operation, fraction, respectFlipped, hints);
}

NSPDFImageRep* NSEPSImageRep::PDFImageRepVOQ() const {
  if (!preview_) return nullptr;
  Preview& p = *preview_;
  std::call_once(p.madePDF, [&] {
    objc::AutoreleasePool pool;
    CGImageRef image = p.bitmap->CGImage();
    const size_t w = image ? CGImageGetWidth(image) : 0, h = image ? CGImageGetHeight(image) : 0;
    objc::Ref<CGColorSpace> space = objc::Ref<CGColorSpace>::adopt(CGColorSpaceCreateDeviceRGB());
    objc::Ref<CGContext> pixels =
        objc::Ref<CGContext>::adopt(image ? CGBitmapContextCreate(nullptr, w, h, 8, 0, space.get(),
                                                                  kCGImageAlphaPremultipliedLast)
                                          : nullptr);
    if (!pixels) return;
    CGContextDrawImage(pixels.get(), CGRectMake(0, 0, CGFloat(w), CGFloat(h)), image);
    const std::vector<uint8_t> pdf = voq::appkit::writeImagePDF(
        boundingBox_, static_cast<const uint8_t*>(CGBitmapContextGetData(pixels.get())), w, h,
        CGBitmapContextGetBytesPerRow(pixels.get()));
    if (pdf.empty()) return;
    p.pdf = objc::Ref<NSPDFImageRep>::adopt(
        NSPDFImageRep::alloc()->initWithData(NSData::dataWithBytes_length(pdf.data(), pdf.size())));
  });
  return p.pdf.get();
}

id NSEPSImageRep::copy() {
  NSEPSImageRep* rep = objc::makeWithClass<NSEPSImageRep>(class_());
  rep->copyDescriptionFrom(*this);
  rep->data_ = data_;
  rep->boundingBox_ = boundingBox_;
  rep->preview_ = preview_;
  return rep;
}
