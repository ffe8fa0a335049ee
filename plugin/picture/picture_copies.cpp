/*
 * Draws pictures into each other and builds duplicates from that. GraphicsDrawPicture uses the
 * host's drawing method when it can be loaded and otherwise falls back to OwnCopy, which copies
 * console rows directly. The duplicating functions share one helper, which takes the source's mask
 * off through DetachedMask, draws the bare colours and, when asked, draws the mask separately. The
 * mask goes back on when that object is destroyed.
 */
#include "picture/picture_copies.h"

#include <cstring>

#include "frame/rb/host_refs.h"
#include "frame/rb/rb_entry_points.h"
#include "picture/picture_description.h"
#include "picture/picture_editor.h"

namespace voq {

namespace {

// The declaration the host is asked for; its order has to match DrawPictureMethod. A call through
// the pointer passes each argument, so the defaults in the text don't come into play.
constexpr const char* kDrawPicture =
    "DrawPicture(Image as Picture, x as Integer, y as Integer, w as Integer, h as Integer, sx as "
    "Integer = 0, sy as Integer = 0, sw as Integer = -10000, sh as Integer = -10000)";
constexpr const char* kSetMask = "Mask(assigns newMask As Picture)";

using DrawPictureMethod = void (*)(REALgraphics, REALpicture, RBInteger, RBInteger, RBInteger,
                                   RBInteger, RBInteger, RBInteger, RBInteger, RBInteger);
using SetMaskMethod = void (*)(REALpicture, REALpicture);

// A console record that matches its description, and its size.
bool consoleSize(const REALpictureDescription& d, RBWord* width, RBWord* height) {
  if (d.pictureType != kPictureTypeConsole || !d.pictureData || d.width < 0 || d.height < 0)
    return false;
  const auto* words = static_cast<const RBWord*>(d.pictureData);
  if (words[kConsoleKind] != 0 || !words[kConsoleRowTable]) return false;
  // The record's own size has to agree with the description's, since the row loop in OwnCopy
  // relies on it. The results are set only after the last check.
  if (words[kConsoleWidth] != RBWord(d.width) || words[kConsoleHeight] != RBWord(d.height))
    return false;
  if (!HasEveryConsoleRow(d.pictureData, d.height)) return false;
  *width = words[kConsoleWidth];
  *height = words[kConsoleHeight];
  return true;
}

REALpicture duplicate(REALpicture pic, int w, int h, bool withMask) {
  if (!pic || w < 1 || h < 1) return nullptr;
  // Detached even when no mask is wanted: with it in place the host would draw the picture through
  // its mask instead of copying its plain colours. The destructor puts it back on each return,
  // including when no copy could be made.
  DetachedMask detached(pic);
  REALpicture copy = NewPicture32(w, h);
  if (copy) {
    GraphicsDrawPicture(copy, pic, 0, 0, w, h, 0, 0, w, h);
    // A source without a mask leaves the copy without one; only here is a mask made for it.
    if (withMask && detached.mask()) {
      ObjectRef copyMask(REALGetPictureMask(copy, 1));
      if (copyMask)
        GraphicsDrawPicture(static_cast<REALpicture>(copyMask.get()), detached.mask(), 0, 0, w, h,
                            0, 0, w, h);
    }
  }
  return copy;
}

}  // namespace

bool GraphicsDrawPicture(REALpicture dest, REALpicture src, int x, int y, int w, int h, int sx,
                         int sy, int sw, int sh) {
  ObjectRef graphics(REALGetPictureGraphics(dest));
  auto draw =
      graphics && src
          ? reinterpret_cast<DrawPictureMethod>(REALLoadObjectMethod(graphics.get(), kDrawPicture))
          : nullptr;
  // Also reached with a nil source or without a graphics object; OwnCopy refuses the nil source.
  if (!draw) return OwnCopy(dest, src, x, y, w, h, sx, sy, sw, sh);
  draw(static_cast<REALgraphics>(graphics.get()), src, x, y, w, h, sx, sy, sw, sh);
  return true;
}

bool OwnCopy(REALpicture dest, REALpicture src, int x, int y, int w, int h, int sx, int sy, int sw,
             int sh) {
  if (!dest || !src || x || y || sx || sy || sw != w || sh != h) return false;
  REALpictureDescription from{}, to{};
  if (!REALLockPictureDescriptionX(src, &from, kPictureTypeConsole)) return false;
  // Remembered because the source is already locked and has to be unlocked even when this lock
  // fails, whereas the destination is unlocked only if it was locked.
  const bool destLocked = REALLockPictureDescriptionX(dest, &to, kPictureTypeConsole);
  bool result = false;
  RBWord width = 0, height = 0, toWidth = 0, toHeight = 0;
  if (destLocked && consoleSize(from, &width, &height) && consoleSize(to, &toWidth, &toHeight) &&
      width == toWidth && height == toHeight) {
    uint32_t** fromRows = ConsoleRowTable(from.pictureData);
    uint32_t** toRows = ConsoleRowTable(to.pictureData);
    // Copied row by row, as the table's rows need not be adjacent in memory. A width of 100 copies
    // 400 bytes from each.
    for (RBWord row = 0; row < height; ++row)
      std::memcpy(toRows[row], fromRows[row], width * sizeof(uint32_t));
    result = true;
  }
  if (destLocked) REALUnlockPictureDescription(dest);
  REALUnlockPictureDescription(src);
  // Cleared after both locks are given back, so that the host doesn't go on using a cached form of
  // the old pixels.
  REALPictureClearCache(dest);
  return result;
}

REALpicture DuplicatePicture(REALpicture pic, int w, int h) { return duplicate(pic, w, h, true); }

REALpicture DuplicatePicture(REALpicture pic) {
  return DuplicatePicture(pic, GetPictureWidth(pic), GetPictureHeight(pic));
}

REALpicture DuplicatePictureWithoutMaskOrAlpha(REALpicture pic, int w, int h) {
  return duplicate(pic, w, h, false);
}

REALpicture DuplicatePictureWithoutMaskOrAlpha(REALpicture pic) {
  return DuplicatePictureWithoutMaskOrAlpha(pic, GetPictureWidth(pic), GetPictureHeight(pic));
}

void SetPictureMask(REALpicture pic, REALpicture mask) {
  if (!pic) return;
  if (auto set = reinterpret_cast<SetMaskMethod>(REALLoadObjectMethod(pic, kSetMask)))
    set(pic, mask);
}

DetachedMask::DetachedMask(REALpicture pic)
    : picture_(pic), mask_(pic ? REALGetPictureMask(pic, 0) : nullptr) {
  // Only an existing mask is asked for (argument 0), so a picture without one is left untouched
  // here and in the destructor.
  if (mask_) SetPictureMask(picture_, nullptr);
}

DetachedMask::~DetachedMask() {
  if (!mask_) return;
  // Attached before the reference is released: while the mask is detached, this object's reference
  // may be the only one keeping it alive.
  SetPictureMask(picture_, mask_);
  REALUnlockObject(mask_);
}

}  // namespace voq
