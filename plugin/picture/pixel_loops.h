// The pixel copies between open picture editors and bitmap memory. Each touches every
// pixel once, in memory order, with the row starts taken once per row and no call
// per pixel; the picture's layout comes from the layout table (picture/pixel_layout.h)
// and is resolved once per copy, not per pixel. A layout the table does not know reads
// as black (and a mask value of 0).
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/picture_editor.h"

namespace voq {

// Bitmap memory: rows `rowBytes` apart, pixels `pixelBytes` apart.
struct BitmapRows {
  uint8_t* data;
  ptrdiff_t rowBytes;
  int pixelBytes;
};

// The picture's red, green and blue into the first three bytes of each destination
// pixel, walking the editor with rowPtr and AddPixelRow from its current row.
void CopyOpaquePixels(PictureEditor& picture, const BitmapRows& to);

// Red, green, blue premultiplied by the mask's alpha (a = 255 - the mask's red), then
// a, into the four bytes of each destination pixel; both editors walk in step and must
// have the same size. The divisions drop the remainder: 200 under a mask of 100 is
// alpha 155 and red 200 * 155 / 255 = 121.
void CopyMaskedPixels(PictureEditor& picture, PictureEditor& mask, const BitmapRows& to);

// A mask picture of alpha values (width x height bytes, rows from the top): the value
// v = 255 - alpha in every colour, the layout's pad byte as the table says. Rows come
// from the writer's GetRow.
void WriteMaskPixels(PictureEditor& writer, const uint8_t* alpha, int width, int height);

}  // namespace voq
