// NSPDFImageRep: a PDF document with a current page. It measures the current page by
// its crop box, gives its data back unchanged and, where the platform has a PDF
// renderer, draws the current page (see the platform README).
#pragma once

#include <memory>
#include <vector>

#include "appkit/ns_image_rep.h"
#include "appkit/ns_pdf_pages.h"
#include "foundation/ns_data.h"

namespace voq::appkit {
class PDFPageRenderer;
}

class VOQ_EXPORT NSPDFImageRep : public NSImageRep {
  VOQ_DECLARE_CLASS(NSPDFImageRep)
 public:
  // Nil unless the data begins with "%PDF" and holds at least one page that can be read
  // (damaged cross-reference tables are rebuilt).
  NSPDFImageRep* initWithData(NSData* data);
  static NSPDFImageRep* imageRepWithData(NSData* data);  // autoreleased, or nil
  static bool canInitWithData(NSData* data);             // the "%PDF" signature

  // The data the rep was made from (not retained for the caller).
  NSData* PDFRepresentation() const { return data_.get(); }
  NSInteger pageCount() const { return NSInteger(pages_.size()); }
  // Zero-based. Setting a page out of range is ignored; setting one changes the bounds
  // and the size to that page's.
  NSInteger currentPage() const { return currentPage_; }
  void setCurrentPage(NSInteger page);
  // The current page's crop box, in points.
  NSRect bounds() const;

  bool draw() override;
  bool drawInRect_fromRect_operation_fraction_respectFlipped_hints(NSRect dst, NSRect src,
                                                                   NSCompositingOperation operation,
                                                                   CGFloat fraction,
                                                                   bool respectFlipped,
                                                                   NSDictionary* hints) override;
  id copy() override;

 protected:
  NSPDFImageRep() = default;
  ~NSPDFImageRep() override;

 private:
  void showPage(NSInteger page);
  // Opened on the first drawing; shared with copies.
  std::shared_ptr<voq::appkit::PDFPageRenderer> renderer() const;

  objc::Ref<NSData> data_;
  std::vector<voq::appkit::PDFPage> pages_;
  NSInteger currentPage_ = 0;
  struct Drawing;
  std::shared_ptr<Drawing> drawing_;
};
