// Drawing one host picture into another, and copies of pictures with or without their
// masks. The host draws with its own Graphics.DrawPicture; where it offers no graphics
// object (console and web applications), two console pictures of the same size are
// copied here, whole and unscaled, and nothing else can be drawn.
#pragma once

#include "frame/rb/rb_types.h"

namespace voq {

// Draws the source rectangle of src into the destination rectangle of dest. True when
// the host drew or the pixels were copied; false for a nil source.
bool GraphicsDrawPicture(REALpicture dest, REALpicture src, int x, int y, int w, int h, int sx,
                         int sy, int sw, int sh);
// The console fallback: only a whole-picture, unscaled copy (x, y, sx, sy 0, sw == w,
// sh == h) between two console records of the same size. dest's cache is cleared
// whenever both were asked for their descriptions.
bool OwnCopy(REALpicture dest, REALpicture src, int x, int y, int w, int h, int sx, int sy, int sw,
             int sh);

// A new 32-bit picture of w x h (one reference for the caller) with pic drawn into it,
// and pic's mask drawn into the copy's mask. Nil for a nil picture or a size below 1.
// pic's mask is detached while pic is drawn and attached again before the call returns.
REALpicture DuplicatePicture(REALpicture pic, int w, int h);
REALpicture DuplicatePicture(REALpicture pic);  // at the picture's "Width" and "Height"
// The same copy without the mask: pic's colours, fully opaque.
REALpicture DuplicatePictureWithoutMaskOrAlpha(REALpicture pic, int w, int h);
REALpicture DuplicatePictureWithoutMaskOrAlpha(REALpicture pic);

// The picture method "Mask(assigns newMask As Picture)"; nil removes the mask. Nothing
// happens when the host has no such method.
void SetPictureMask(REALpicture pic, REALpicture mask);

// A picture's existing mask, detached for the life of this object and attached again
// when it goes, on every path.
class DetachedMask {
 public:
  explicit DetachedMask(REALpicture pic);
  DetachedMask(const DetachedMask&) = delete;
  DetachedMask& operator=(const DetachedMask&) = delete;
  ~DetachedMask();
  REALpicture mask() const { return mask_; }

 private:
  REALpicture picture_;
  REALpicture mask_;  // one reference held
};

}  // namespace voq
