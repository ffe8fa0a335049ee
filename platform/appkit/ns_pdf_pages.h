// The pages of a PDF document as NSPDFImageRep sees them: how many, and each one's
// crop box in default user space (points), read with qpdf, which also reads object
// streams and rebuilds damaged cross-reference tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/ns_geometry.h"

namespace voq::appkit {

struct PDFPage {
  // The visible part of the page: the crop box within the media box, normalised to a
  // positive size. An invalid or empty media box counts as US Letter (612 x 792), an
  // invalid or empty crop box, or one outside the media box, as the media box: the
  // way PDF readers show such pages.
  NSRect cropBox;
  // The page's /Rotate, 0, 90, 180 or 270 (the bounds and drawing do not apply it).
  int rotation = 0;
};

// Every page in document order; nullopt when the data is not a PDF qpdf can read, or
// holds no page.
std::optional<std::vector<PDFPage>> readPDFPages(const uint8_t* bytes, size_t length);

}  // namespace voq::appkit
