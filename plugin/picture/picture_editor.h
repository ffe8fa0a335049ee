// Row-by-row access to a host picture's pixels. An editor locks one picture, finds out
// how its pixels lie in memory (a GWorld of depth 32 or 24, or a console picture
// record) and hands out row starts until it is released; everything it took (the
// host reference, the description lock, the pixel lock) goes back in clear(), which
// its destructor runs. Editors are local objects of one conversion.
//
//   PictureReader reader;
//   if (!reader.GetPictureReader(pic)) return nullptr;
//   for (int y = 0; y < reader.height; ++y, reader.AddPixelRow()) use(reader.rowPtr);
//
//   PictureWriter writer;
//   if (!writer.NewPictureWriter(w, h)) return nullptr;
//   fill(writer.GetRow(y)) ...;
//   return writer.RenderPictureWriter();  // the caller's reference
//
// A reader opens a picture it cannot reach directly (a GWorld of another depth, a
// picture of another storage) through an opaque 32-bit copy made by drawing it; a copy
// is never copied again. A writer makes a fresh 32-bit picture and tells the host its
// pixels changed when it hands it over. Every failure is a false (or nil) result;
// nothing is raised.
#pragma once

#include <cstdint>

#include "frame/rb/rb_types.h"
#include "picture/picture_description.h"
#include "picture/pixel_layout.h"
#include "quickdraw/quickdraw_types.h"

namespace voq {

class PictureEditor {
 public:
  PictureEditor() = default;
  PictureEditor(const PictureEditor&) = delete;
  PictureEditor& operator=(const PictureEditor&) = delete;
  virtual ~PictureEditor() { clear(); }

  // Releases what the editor held, then opens it on pic; true when open. On false the
  // editor holds nothing.
  bool GetPictureEditor(REALpicture pic, bool forReading, bool forWriting);
  // The start of row y (y >= 0; row 0 for y >= height), made the current index;
  // rowPtr stays.
  uint8_t* GetRow(int32_t y);
  // The next row becomes current (row 0 again after the last).
  void AddPixelRow();
  // Gives back the pixel lock, the description lock and the host reference, clearing
  // the cache of a writer's picture first.
  void clear();
  // The writer's picture with one reference for the caller, its cache cleared; the
  // editor is released. Nil when it holds no picture.
  REALpicture RenderPictureWriter();

  int32_t rowBytes = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bytesPerPixel = 0;
  int32_t layout = 0;  // PixelLayout
  uint8_t* rowPtr = nullptr;
  REALpictureDescription description{};
  uint8_t* baseAddr = nullptr;
  int32_t rowIndex = 0;
  REALpicture picture = nullptr;  // one host reference held while open
  PixMapHandle pixMap = nullptr;  // locked while open on a GWorld
  uint32_t** rowTable = nullptr;
  bool forReading = false;
  bool forWriting = false;
  bool descriptionLocked = false;

 private:
  // mayCopy: a picture that cannot be reached is read through a copy (not for a copy).
  bool open(REALpicture pic, bool forReading, bool forWriting, bool mayCopy);
  bool openGWorld(REALpicture pic, bool mayCopy);
  bool openCopy(REALpicture copy);
  bool openConsoleRecord(REALpicture pic);
  uint8_t* rowStart(int32_t y) const;
};

class PictureReader : public PictureEditor {
 public:
  ~PictureReader() override = default;
  bool GetPictureReader(REALpicture pic) { return GetPictureEditor(pic, true, false); }
};

class PictureWriter : public PictureEditor {
 public:
  ~PictureWriter() override = default;
  // A new 32-bit picture of w x h (each 1 to 32767) opened for writing.
  bool NewPictureWriter(int w, int h);
};

// SetGWorld(nil, nil), when QuickDraw is there, then REALNewPicture(w, h, 32): the way
// every new picture of the picture code is made.
REALpicture NewPicture32(int w, int h);

}  // namespace voq
