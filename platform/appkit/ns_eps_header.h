// What NSEPSImageRep reads of Encapsulated PostScript without interpreting it: the
// %%BoundingBox comment (in the header, or in the trailer for "(atend)") and the
// sections of a DOS EPS binary file (PostScript, and a TIFF preview).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "foundation/ns_geometry.h"

namespace voq::appkit {

struct EPSDocument {
  // Origin (llx, lly), size (urx - llx, ury - lly), in points.
  NSRect boundingBox;
  // The PostScript text within the data.
  std::span<const uint8_t> postScript;
  // A DOS EPS file's TIFF preview; empty when there is none.
  std::span<const uint8_t> tiffPreview;
};

// True when the data begins with "%!PS" or the DOS EPS signature C5 D0 D3 C6.
bool hasEPSSignature(std::span<const uint8_t> data);

// The document's parts, pointing into data; nullopt when the signature, the DOS
// header's sections or the bounding box are missing or malformed. A box given
// "(atend)" is the last one of the trailer (after %%Trailer, before its %%EOF); a
// trailer may lie past the end a DOS header gives the PostScript, as some writers put
// it there. Comments inside %%BeginDocument / %%EndDocument belong to the embedded
// document and are not read.
std::optional<EPSDocument> readEPSDocument(std::span<const uint8_t> data);

}  // namespace voq::appkit
