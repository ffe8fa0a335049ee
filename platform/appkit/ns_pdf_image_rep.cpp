/*
 * Turns PDF bytes into an image rep: the pages are measured once at initialisation, and the
 * current page then supplies the bounds, size and pixel counts. Drawing maps the requested source
 * rectangle into that page's crop box and has a renderer fill the pixels. Because the renderer is
 * opened at the first drawing and not at initialisation, a rep can be made, measured and copied
 * where no renderer exists; drawing then returns false. Copies share the bytes and the renderer
 * but keep their own current page.
 */
#include "appkit/ns_pdf_image_rep.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include "appkit/ns_image_rep_rendering.h"
#include "appkit/ns_pdf_page_renderer.h"
#include "foundation/ns_data.h"

VOQ_DEFINE_CLASS(NSPDFImageRep, NSImageRep, "initWithData:", "PDFRepresentation", "pageCount",
                 "currentPage", "setCurrentPage:", "bounds")

// The renderer is opened once, on the first drawing, by whichever copy draws first.
struct NSPDFImageRep::Drawing {
  // A null result counts as opened too, so a document the renderer cannot read is not tried again.
  std::once_flag opened;
  std::shared_ptr<voq::appkit::PDFPageRenderer> renderer;
};

namespace {

[[maybe_unused]] const bool classMethodsAtLoad = [] {
  NSPDFImageRep::classObject()->addNativeClassMethods({"imageRepWithData:", "canInitWithData:"});
  return true;
}();

}  // namespace

NSPDFImageRep::~NSPDFImageRep() = default;

bool NSPDFImageRep::canInitWithData(NSData* data) {
  return data && data->length() >= 4 && std::memcmp(data->bytes(), "%PDF", 4) == 0;
}

NSPDFImageRep* NSPDFImageRep::initWithData(NSData* data) {
  std::optional<std::vector<voq::appkit::PDFPage>> pages;
  if (canInitWithData(data))
    pages = voq::appkit::readPDFPages(static_cast<const uint8_t*>(data->bytes()), data->length());
  if (!pages) {
    // A failed init gives up the reference that alloc made, so the caller must not release the
    // object again.
    release();
    return nullptr;
  }
  // Immutable data is kept as it is; mutable data is copied, so the rep's bytes stay.
  data_ = objc::Ref<NSData>::adopt(static_cast<NSData*>(data->copy()));
  pages_ = std::move(*pages);
  drawing_ = std::make_shared<Drawing>();
  setColorSpaceName(NSCalibratedRGBColorSpace);
  setAlpha(true);
  setOpaque(false);
  // Has to come after pages_ is filled, because showPage takes the size from the page's crop box.
  showPage(0);
  return this;
}

NSPDFImageRep* NSPDFImageRep::imageRepWithData(NSData* data) {
  NSPDFImageRep* rep = alloc()->initWithData(data);
  return rep ? static_cast<NSPDFImageRep*>(rep->autorelease()) : nullptr;
}

void NSPDFImageRep::showPage(NSInteger page) {
  // Set before bounds() is called, which indexes pages_ with it.
  currentPage_ = page;
  const NSRect box = bounds();
  setSize(box.size);
  // A page has no pixels: these are its size in points, rounded up, which is what a
  // rendering at 72 dpi gets.
  setPixelsWide(NSInteger(std::ceil(box.size.width)));
  // A crop box of 595.2 x 841.8 points gives 596 x 842.
  setPixelsHigh(NSInteger(std::ceil(box.size.height)));
}

void NSPDFImageRep::setCurrentPage(NSInteger page) {
  // With no pages every index is refused, which keeps currentPage_ a valid index whenever pages_
  // is not empty.
  if (page < 0 || page >= pageCount()) return;
  showPage(page);
}

NSRect NSPDFImageRep::bounds() const {
  return pages_.empty() ? NSZeroRect : pages_[size_t(currentPage_)].cropBox;
}

std::shared_ptr<voq::appkit::PDFPageRenderer> NSPDFImageRep::renderer() const {
  if (!drawing_) return nullptr;
  std::call_once(drawing_->opened,
                 [&] { drawing_->renderer = voq::appkit::PDFPageRenderer::open(data_.get()); });
  return drawing_->renderer;
}

bool NSPDFImageRep::draw() {
  return drawInRect_fromRect_operation_fraction_respectFlipped_hints(
      {NSZeroPoint, size()}, NSZeroRect, NSCompositingOperationSourceOver, 1, false, nullptr);
}

bool NSPDFImageRep::drawInRect_fromRect_operation_fraction_respectFlipped_hints(
    NSRect dst, NSRect src, NSCompositingOperation operation, CGFloat fraction, bool respectFlipped,
    NSDictionary*) {
  std::shared_ptr<voq::appkit::PDFPageRenderer> pdf = renderer();
  if (!pdf || pages_.empty()) return false;
  const int index = int(currentPage_);
  const voq::appkit::PDFPage page = pages_[size_t(index)];
  const NSRect part = voq::appkit::contentPart(src, size(), page.cropBox);
  return voq::appkit::drawRenderedPart(
      dst, part, operation, fraction, respectFlipped,
      [&](NSRect p, size_t w, size_t h, uint8_t* rgba, size_t rowBytes) {
        return pdf->render(index, page, p, w, h, rgba, rowBytes);
      });
}

id NSPDFImageRep::copy() {
  NSPDFImageRep* rep = objc::makeWithClass<NSPDFImageRep>(class_());
  rep->copyDescriptionFrom(*this);
  rep->data_ = data_;
  rep->pages_ = pages_;
  rep->currentPage_ = currentPage_;
  // Sharing the whole block, not the renderer pointer, lets a copy made before the first drawing
  // still profit from an opening done later by either rep.
  rep->drawing_ = drawing_;
  return rep;
}
