/*
 * Reads a PDF from memory with qpdf and reduces its pages to a crop box and a rotation. Faulty
 * boxes fall back to defaults page by page, while an exception from qpdf or an empty page list
 * rejects the whole document.
 */
#include "appkit/ns_pdf_pages.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cmath>
#include <exception>

namespace voq::appkit {

namespace {

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return !(x1 > x0 && y1 > y0); }
};

// A box array of four finite numbers, corners in either order; nullopt otherwise.
std::optional<Box> boxOf(QPDFObjectHandle handle) {
  if (!handle.isRectangle()) return std::nullopt;
  const QPDFObjectHandle::Rectangle r = handle.getArrayAsRectangle();
  for (double v : {r.llx, r.lly, r.urx, r.ury})
    if (!std::isfinite(v)) return std::nullopt;
  return Box{std::min(r.llx, r.urx), std::min(r.lly, r.ury), std::max(r.llx, r.urx),
             std::max(r.lly, r.ury)};
}

PDFPage pageOf(QPDFPageObjectHelper& page) {
  constexpr Box kLetter{0, 0, 612, 792};
  // getAttribute also finds values inherited from the page tree; false asks for no private copy,
  // as nothing is modified here.
  Box media = boxOf(page.getAttribute("/MediaBox", false)).value_or(kLetter);
  if (media.empty()) media = kLetter;
  Box crop = media;
  if (auto given = boxOf(page.getAttribute("/CropBox", false))) {
    // In a 0 0 612 792 media box, a crop box of -10 20 700 500 becomes 0 20 612 500. One that
    // starts at x = 700 ends up with x0 above x1, counts as empty and leaves the media box in
    // force.
    const Box clipped{std::max(given->x0, media.x0), std::max(given->y0, media.y0),
                      std::min(given->x1, media.x1), std::min(given->y1, media.y1)};
    if (!clipped.empty()) crop = clipped;
  }
  PDFPage out;
  out.cropBox = NSMakeRect(float(crop.x0), float(crop.y0), float(crop.x1 - crop.x0),
                           float(crop.y1 - crop.y0));
  QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
  if (rotate.isInteger()) {
    const long long quarter = rotate.getIntValue() / 90;
    // Brings negative and large turns into 0 to 270: -90 gives quarter -1, then 3, so 270; 450
    // gives 5, then 1, so 90. A value such as 45 leaves the rotation at 0.
    if (rotate.getIntValue() % 90 == 0) out.rotation = int(((quarter % 4) + 4) % 4) * 90;
  }
  return out;
}

}  // namespace

std::optional<std::vector<PDFPage>> readPDFPages(const uint8_t* bytes, size_t length) {
  if (!bytes || length < 5) return std::nullopt;
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile("PDF data", reinterpret_cast<const char*>(bytes), length);
    std::vector<PDFPage> pages;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages())
      pages.push_back(pageOf(page));
    if (pages.empty()) return std::nullopt;
    return pages;
  } catch (const std::exception&) {
    // qpdf reports what it cannot read or repair by throwing: not a PDF for us.
    return std::nullopt;
  }
}

}  // namespace voq::appkit
