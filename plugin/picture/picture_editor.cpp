/*
 * Opens a picture's pixels for reading or writing and walks them row by row. An open locks the
 * host's native description and uses a GWorld, or a 32-bit copy when only reading is wanted, and
 * otherwise tries a console record. On success the editor holds the description lock, for a GWorld
 * the pixel lock, and a reference to the picture, until clear gives them back. IsDesktop and
 * IsConsole keep the kind found, so later opens skip the other form.
 */
#include "picture/picture_editor.h"

#include <utility>

#include "frame/host_kind.h"
#include "frame/rb/host_refs.h"
#include "frame/rb/rb_entry_points.h"
#include "picture/picture_copies.h"
#include "picture/quickdraw_functions.h"

namespace voq {

namespace {

// Host picture types that cannot be written: vector pictures, multi-resolution images,
// immutable bitmaps.
bool refusesWriting(RBInteger type) { return type == 0 || type == 1 || type == 3; }

}  // namespace

REALpicture NewPicture32(int w, int h) {
  qd::SetGWorld(nullptr, nullptr);
  return REALNewPicture(w, h, 32);
}

bool PictureEditor::GetPictureEditor(REALpicture pic, bool reading, bool writing) {
  return open(pic, reading, writing, true);
}

bool PictureEditor::open(REALpicture pic, bool reading, bool writing, bool mayCopy) {
  // Has to run before the flags change: clear looks at the previous forWriting to decide whether
  // the old picture's cache must be cleared.
  clear();
  if (!pic) return false;
  forReading = reading;
  forWriting = writing;
  if (!IsDesktop && !IsConsole) DetectHostKind();
  if (forWriting && REALGetPictureType.available() && refusesWriting(REALGetPictureType(pic)))
    return false;

  if (!IsConsole) {
    // A lock that did not happen (no such entry point) is not given back.
    description = {};
    const bool locked = REALLockPictureDescriptionWithNativeType(pic, &description);
    if (locked && description.pictureType == kPictureTypeGWorld) return openGWorld(pic, mayCopy);
    if (locked) REALUnlockPictureDescription(pic);
    // A copy serves reading only, since pixels written to it would not reach the caller's picture.
    if (forReading && !forWriting && mayCopy) {
      ObjectRef copy(
          DuplicatePictureWithoutMaskOrAlpha(pic, GetPictureWidth(pic), GetPictureHeight(pic)));
      if (copy) return openCopy(static_cast<REALpicture>(copy.get()));
    }
  }
  return openConsoleRecord(pic);
}

bool PictureEditor::openGWorld(REALpicture pic, bool mayCopy) {
  IsDesktop = true;
  // Every failure before the pixels are locked gives the description back.
  auto fail = [&] {
    // Forgotten, because clear takes a non-null pixMap to mean locked pixels and would unlock ones
    // that were not locked.
    pixMap = nullptr;
    rowPtr = nullptr;
    REALUnlockPictureDescription(pic);
    return false;
  };
  if (!description.pictureData || description.width < 1 || description.height < 1) return fail();
  pixMap = qd::GetGWorldPixMap(static_cast<GWorldPtr>(description.pictureData));
  if (!pixMap) return fail();
  switch (qd::GetPixDepth(pixMap) & 0xFFFF) {
    case 32:
      layout = kXRGB32;
      break;
    case 24:
      layout = kRGB24;
      break;
    default: {
      // Another depth: the pixels were never locked, so the map is only forgotten.
      const int32_t w = description.width, h = description.height;
      fail();
      // A 16-bit map, for example, is read through a 32-bit copy but refused for writing. With
      // mayCopy false the copy itself can't lead to another copy, which ends the recursion.
      if (forWriting || !mayCopy) return false;
      ObjectRef copy(DuplicatePictureWithoutMaskOrAlpha(pic, w, h));
      return copy && openCopy(static_cast<REALpicture>(copy.get()));
    }
  }
  bytesPerPixel = LayoutInfo(layout).bytesPerPixel;
  if (!qd::LockPixels(pixMap)) return fail();
  // Valid only while the pixels are locked, hence read after LockPixels.
  baseAddr = rowPtr = reinterpret_cast<uint8_t*>(qd::GetPixBaseAddr(pixMap));
  if (!baseAddr) {
    qd::UnlockPixels(pixMap);
    return fail();
  }
  // From here on clear undoes the open, so the fail helper must not be used any more: the
  // description would be unlocked twice.
  descriptionLocked = true;
  REALLockObject(pic);
  picture = pic;
  rowBytes = static_cast<int32_t>(qd::GetPixRowBytes(pixMap));
  width = description.width;
  height = description.height;
  rowIndex = 0;
  return true;
}

// The copy is opened as it is, never copied again; the editor keeps its own reference.
bool PictureEditor::openCopy(REALpicture copy) { return open(copy, forReading, false, false); }

bool PictureEditor::openConsoleRecord(REALpicture pic) {
  if (IsDesktop) return false;
  if (!REALLockPictureDescriptionX(pic, &description, kPictureTypeConsole)) return false;
  IsConsole = true;
  const void* record = description.pictureData;
  uint32_t** rows = IsUsableConsoleRecord(record) ? ConsoleRowTable(record) : nullptr;
  if (description.pictureType != kPictureTypeConsole || !rows || description.width < 1 ||
      description.height < 1 || !HasEveryConsoleRow(record, description.height)) {
    REALUnlockPictureDescription(pic);
    return false;
  }
  // The editor's own reference, taken only after each check has passed; the refusals above have
  // just the description to give back.
  REALLockObject(pic);
  picture = pic;
  descriptionLocked = true;
  layout = kRowTable32;
  bytesPerPixel = 4;
  width = description.width;
  rowBytes = width * 4;
  height = description.height;
  rowTable = rows;
  // Rows are found through the table and not by stride; baseAddr is row 0 and serves as the
  // fallback address in rowStart.
  baseAddr = rowPtr = reinterpret_cast<uint8_t*>(rowTable[0]);
  rowIndex = 0;
  return true;
}

uint8_t* PictureEditor::rowStart(int32_t y) const {
  // One step past the last row leads back to row 0 instead of beyond the pixels, so a loop has to
  // count rows and can't detect the end by address. y must not be negative.
  if (y >= height) return baseAddr;
  if (layout == kRowTable32) return reinterpret_cast<uint8_t*>(rowTable[y]);
  // With 416 bytes a row, row 3 starts at offset 1248. The product is formed as ptrdiff_t because
  // large pictures can exceed 32 bits.
  return baseAddr + static_cast<ptrdiff_t>(y) * rowBytes;
}

uint8_t* PictureEditor::GetRow(int32_t y) {
  // Moves the position but leaves rowPtr alone: after GetRow(4), AddPixelRow sets rowPtr to row 5.
  rowIndex = y;
  return rowStart(y);
}

void PictureEditor::AddPixelRow() {
  rowIndex += 1;
  rowPtr = rowStart(rowIndex);
}

// Gives back whatever is held, pixels first and the reference last, since the steps between still
// need the picture. The fields are reset on the way, so a second call does nothing.
void PictureEditor::clear() {
  if (pixMap) {
    qd::UnlockPixels(pixMap);
    pixMap = nullptr;
  }
  if (descriptionLocked) {
    if (picture) REALUnlockPictureDescription(picture);
    descriptionLocked = false;
  }
  if (forWriting && picture) REALPictureClearCache(picture);
  if (picture) REALUnlockObject(std::exchange(picture, nullptr));
}

REALpicture PictureEditor::RenderPictureWriter() {
  REALpicture result = picture;
  if (result) {
    // An extra reference for the caller, taken before clear drops the editor's own. The editor is
    // closed afterwards, and a second call gives nil.
    REALLockObject(result);
    REALPictureClearCache(result);
  }
  clear();
  return result;
}

bool PictureWriter::NewPictureWriter(int w, int h) {
  if (w < 1 || w > 32767 || h < 1 || h > 32767) return false;
  // The editor takes its own reference on opening, so the picture outlives this local one; if
  // opening fails, it goes with it.
  ObjectRef pic(NewPicture32(w, h));
  return pic && GetPictureEditor(static_cast<REALpicture>(pic.get()), false, true);
}

}  // namespace voq
