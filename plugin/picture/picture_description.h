// The host's picture description (filled by its lock calls) and the console picture
// record it may point at, with the three small picture functions the converters share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/rb/rb_types.h"
#include "quickdraw/quickdraw_types.h"

// The fields of the host SDK's description that the picture code reads.
struct REALpictureDescription {
  uint32_t pictureType;  // kPictureTypeGWorld, kPictureTypeConsole, or another form
  void* pictureData;     // the GWorldPtr, or the console picture record
  int32_t width;
  int32_t height;
};

namespace voq {

constexpr uint32_t kPictureTypeGWorld = 4;
constexpr uint32_t kPictureTypeConsole = 10;

// The words of a console picture record (one word each) that the picture code reads.
enum ConsoleRecordWord : size_t {
  kConsoleKind = 0,  // 0 for a record the code understands
  kConsoleWidth = 1,
  kConsoleHeight = 2,
  kConsolePixels = 1806,    // the pixel storage, non-zero
  kConsoleRowTable = 1807,  // `height` row pointers, row 0 first
};

// A record the editors can use: non-null, kind 0, pixel storage and row table set.
bool IsUsableConsoleRecord(const void* record);
inline uint32_t** ConsoleRowTable(const void* record) {
  return reinterpret_cast<uint32_t**>(static_cast<const RBWord*>(record)[kConsoleRowTable]);
}
// A usable record whose row table holds each of its first `height` rows: one with a
// hole in it is refused whole rather than read or written through a null row.
bool HasEveryConsoleRow(const void* record, int64_t height);

// A picture's description in its own storage form, locked for the life of this object
// when the host locked it, and unlocked when it goes.
class NativeDescription {
 public:
  explicit NativeDescription(REALpicture pic);
  NativeDescription(const NativeDescription&) = delete;
  NativeDescription& operator=(const NativeDescription&) = delete;
  ~NativeDescription();
  bool locked() const { return locked_; }
  const REALpictureDescription& get() const { return d_; }
  // The pixel map of a GWorld description; nil for another form (or no QuickDraw).
  PixMapHandle pixMap() const;

 private:
  REALpicture picture_;
  REALpictureDescription d_{};
  bool locked_;
};

// REALLockPictureDescription with an explicit type; on a host before 2012 a failed
// lock is unlocked again, since those hosts leave it locked. The lock call's result.
int REALLockPictureDescriptionX(REALpicture pic, REALpictureDescription* desc, int type);

// The host properties "Width" and "Height"; 0 for a nil picture or a failed read.
int GetPictureWidth(REALpicture pic);
int GetPictureHeight(REALpicture pic);

}  // namespace voq
