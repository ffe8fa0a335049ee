// EXIF orientation (1 to 8) applied to pixels, as NSImage does for images it reads
// from data: the decoded bitmap keeps its rows as stored, the image shows them turned
// the way the orientation says.
#pragma once

#include <cstddef>
#include <cstdint>

#include "objc/types.h"

class NSBitmapImageRep;

namespace voq::appkit {

// Orientations 5 to 8 turn the image a quarter: width and height trade places.
constexpr bool orientationSwapsAxes(int orientation) {
  return orientation >= 5 && orientation <= 8;
}

// Writes one plane of w x h pixels of bitsPerPixel bits (packed from the most
// significant bit, as bitmap rows are) into dst as the orientation shows them; dst
// holds (swapped ? h : w) x (swapped ? w : h) pixels, rows dstRowBytes apart.
VOQ_EXPORT void orientPixels(const uint8_t* src, size_t srcRowBytes, uint32_t w, uint32_t h,
                             unsigned bitsPerPixel, uint8_t* dst, size_t dstRowBytes,
                             int orientation);

// A new autoreleased bitmap of the same format and properties showing rep turned as
// orientation says, its size in points turned alike. rep itself when the orientation
// is 1 or not one of 2 to 8; null when memory for the copy fails.
VOQ_EXPORT NSBitmapImageRep* bitmapImageRepApplyingOrientation(NSBitmapImageRep* rep,
                                                               int orientation);

}  // namespace voq::appkit
