// Drawing PDF pages into pixels, with poppler where the platform is built with it
// (VOQ_PDF_RENDERING). Without it there is no renderer and PDF pages draw nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "appkit/ns_pdf_pages.h"
#include "objc/object.h"

class NSData;

namespace voq::appkit {

class PDFPageRenderer {
 public:
  // A renderer of the document (it keeps the data alive); null when this platform has
  // no renderer or the renderer cannot read the data.
  static std::shared_ptr<PDFPageRenderer> open(NSData* data);
  ~PDFPageRenderer();
  PDFPageRenderer(const PDFPageRenderer&) = delete;
  PDFPageRenderer& operator=(const PDFPageRenderer&) = delete;

  // Draws the part `part` of the page (points of its crop box space, from the lower
  // left) stretched over width x height pixels of premultiplied RGBA, rows from the
  // top; where the page paints nothing the pixels are clear. The page's /Rotate is not
  // applied. False when the page cannot be drawn (the pixels are then unspecified).
  bool render(int pageIndex, const PDFPage& page, NSRect part, size_t width, size_t height,
              uint8_t* rgba, size_t bytesPerRow) const;

 private:
  struct Document;
  explicit PDFPageRenderer(std::unique_ptr<Document> document);
  std::unique_ptr<Document> document_;
};

}  // namespace voq::appkit
