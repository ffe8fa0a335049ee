/*
 * Reads what the picture code needs to know about a host picture: its size, its locked description
 * and whether a console record can be used. NativeDescription ties the host's lock to a scope, and
 * its pixel map may be used only while that object lives. The record checks build on each other,
 * from the header words to the row pointers.
 */
#include "picture/picture_description.h"

#include <limits>

#include "frame/host_version.h"
#include "frame/rb/rb_entry_points.h"
#include "picture/quickdraw_functions.h"

namespace voq {

namespace {

int pictureProperty(REALpicture pic, const char* name) {
  RBInteger value = 0;
  if (!pic || !REALGetPropValueInteger(pic, name, &value)) return 0;
  // A size beyond an int is no size the picture code can handle.
  if (value < 0 || value > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(value);
}

}  // namespace

bool IsUsableConsoleRecord(const void* record) {
  if (!record) return false;
  const auto* words = static_cast<const RBWord*>(record);
  return words[kConsoleKind] == 0 && words[kConsolePixels] != 0 && words[kConsoleRowTable] != 0;
}

bool HasEveryConsoleRow(const void* record, int64_t height) {
  // Checked first because the row table can't be read from an unusable record. With a usable one,
  // a height of 0 or below gives true without reading a row.
  if (!IsUsableConsoleRecord(record)) return false;
  uint32_t** rows = ConsoleRowTable(record);
  for (int64_t y = 0; y < height; ++y)
    if (!rows[y]) return false;
  return true;
}

// The lock fills d_ while locked_ is being initialised. This needs d_ declared before locked_; in
// the other order its own initialiser would run afterwards and clear the description.
NativeDescription::NativeDescription(REALpicture pic)
    : picture_(pic), locked_(pic && REALLockPictureDescriptionWithNativeType(pic, &d_)) {}

NativeDescription::~NativeDescription() {
  if (locked_) REALUnlockPictureDescription(picture_);
}

PixMapHandle NativeDescription::pixMap() const {
  if (!locked_ || d_.pictureType != kPictureTypeGWorld || !d_.pictureData) return nullptr;
  return qd::GetGWorldPixMap(static_cast<GWorldPtr>(d_.pictureData));
}

int REALLockPictureDescriptionX(REALpicture pic, REALpictureDescription* desc, int type) {
  const int locked = REALLockPictureDescription(pic, desc, type);
  if (!locked && rbversion() < 2012.0) REALUnlockPictureDescription(pic);
  return locked;
}

int GetPictureWidth(REALpicture pic) { return pictureProperty(pic, "Width"); }
int GetPictureHeight(REALpicture pic) { return pictureProperty(pic, "Height"); }

}  // namespace voq
