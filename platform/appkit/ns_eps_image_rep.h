// NSEPSImageRep: Encapsulated PostScript, measured by its %%BoundingBox and handed back
// unchanged. The platform runs no PostScript interpreter on the data (it may come from
// anywhere): the rep draws, and makes its PDF representation of, the TIFF preview a DOS
// EPS file carries, and has neither for other files.
#pragma once

#include <memory>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_image_rep.h"
#include "appkit/ns_pdf_image_rep.h"
#include "foundation/ns_data.h"

class VOQ_EXPORT NSEPSImageRep : public NSImageRep {
  VOQ_DECLARE_CLASS(NSEPSImageRep)
 public:
  // Nil unless the data is EPS ("%!PS", or a DOS EPS binary header) with a bounding box.
  NSEPSImageRep* initWithData(NSData* data);
  static NSEPSImageRep* imageRepWithData(NSData* data);  // autoreleased, or nil
  static bool canInitWithData(NSData* data);             // the signature alone

  // The data the rep was made from (not retained for the caller).
  NSData* EPSRepresentation() const { return data_.get(); }
  NSRect boundingBox() const { return boundingBox_; }
  // Called before the rep draws, to set up the graphics state for the PostScript; the
  // rep itself needs nothing set up, so this does nothing (as AppKit's own does).
  void prepareGState() {}
  // The PDF representation the rep keeps of its content: one page of the bounding box
  // showing the preview, made on first use; nil without a preview (not retained for the
  // caller).
  NSPDFImageRep* PDFImageRepVOQ() const;

  bool draw() override;
  bool drawInRect_fromRect_operation_fraction_respectFlipped_hints(NSRect dst, NSRect src,
                                                                   NSCompositingOperation operation,
                                                                   CGFloat fraction,
                                                                   bool respectFlipped,
                                                                   NSDictionary* hints) override;
  id copy() override;

 protected:
  NSEPSImageRep() = default;
  ~NSEPSImageRep() override;

 private:
  objc::Ref<NSData> data_;
  NSRect boundingBox_{};
  // The decoded TIFF preview and the PDF made of it, shared with copies; null when
  // there is no preview.
  struct Preview;
  std::shared_ptr<Preview> preview_;
};
