// Fuzz entry point: host pictures, with and without a mask, through the picture
// bridge both ways (picture to NSImage and to CGImage, NSImage back to pictures, the
// picture copies), in the storage that VOQ_FUZZ_PICTURES names ("console" records,
// "gworld32", "gworld24", "gworld16", "gworld8" descriptions, "modern"; default
// console). The input gives the sizes, the picture type, the mask, the pixels and,
// for console records, the words of the record a reader meets (kind, sides, pixel
// storage, row table, single rows), which are put back before the picture goes.
// A 32-bit opaque picture must come back with its pixels; every host reference,
// description lock, pixel lock and platform object taken is given back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "appkit/ns_image.h"
#include "coregraphics/cg_image.h"
#include "frame/host_kind.h"
#include "frame/host_version.h"
#include "frame/rb/host_function.h"
#include "host/api/host.h"
#include "host/api/pictures.h"
#include "objc/objc.h"
#include "picture/image_to_picture.h"
#include "picture/picture_cgimage.h"
#include "picture/picture_copies.h"
#include "picture/picture_description.h"
#include "picture/picture_editor.h"
#include "picture/picture_to_image.h"

namespace {

[[noreturn]] void finding(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "picture_fuzz finding: %s %s\n", what, detail.c_str());
  std::abort();
}

voqhost::Host& host() {
  static voqhost::Host& h = []() -> voqhost::Host& {
    voqhost::Options options;
    options.companion = false;
    const char* storage = std::getenv("VOQ_FUZZ_PICTURES");
    const std::string name = storage && *storage ? storage : "console";
    auto parsed = voqhost::parsePictureStorage(name);
    if (!parsed) finding("VOQ_FUZZ_PICTURES names no storage:", name);
    options.pictures = *parsed;
    options.kind = *parsed == voqhost::PictureStorage::ConsoleRecord ? voqhost::AppKind::Console
                                                                     : voqhost::AppKind::Desktop;
    voqhost::Host& started = voqhost::Host::start(options);
    voq::setHostResolver(voqhost::Host::resolver());
    voq::setHostVersion(started.options().version.value_or(0.0));
    voq::DetectHostKind();
    // The QuickDraw bundle the picture code loads at its first picture stays for the
    // process; loading it here keeps it out of each input's books.
    objc::AutoreleasePool pool;
    voqhost::HostObject::adopt(voq::NewPicture32(1, 1));
    return started;
  }();
  return h;
}

// The input, read from the front; zeros once it is used up.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint32_t rgb() { return uint32_t(byte()) << 16 | uint32_t(byte()) << 8 | byte(); }
  int32_t word() {
    return int32_t(uint32_t(byte()) | uint32_t(byte()) << 8 | uint32_t(byte()) << 16 |
                   uint32_t(byte()) << 24);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Extra words a console record's reader sees, each put back when it goes.
class RecordChange {
 public:
  RecordChange(uintptr_t* word, uintptr_t value) : word_(word), saved_(*word) { *word = value; }
  RecordChange(const RecordChange&) = delete;
  RecordChange& operator=(const RecordChange&) = delete;
  ~RecordChange() { *word_ = saved_; }

 private:
  uintptr_t* word_;
  uintptr_t saved_;
};

voqhost::HostObject pictureOf(int w, int h, Input& in) {
  voqhost::HostObject picture = voqhost::newPicture(w, h);
  if (!picture) return picture;
  std::vector<uint32_t> pixels(size_t(w) * size_t(h));
  for (uint32_t& p : pixels) p = in.rgb();
  voqhost::setPixels(picture, pixels);
  return picture;
}

REALpicture pic(const voqhost::HostObject& object) {
  return static_cast<REALpicture>(object.get());
}

void release(REALpicture picture) { voqhost::HostObject::adopt(picture); }

void imageBack(NSImage* image, Input& in) {
  if (!image) return;
  release(voq::NSImageCopyPicture(image, nullptr, nullptr));
  release(voq::NSImageCopyPictureRect(image, in.byte() - 8, in.byte() - 8, in.byte(), in.byte(),
                                      nullptr, nullptr));
  release(voq::NSImageCopyPictureMask(image));
  release(voq::NSImageCopyPictureWithMask(image, nullptr));
  release(voq::NSImageCopyPictureAlpha(image));
}

void fuzzPicture(Input& in) {
  const int w = 1 + in.byte() % 40, h = 1 + in.byte() % 40;
  const uint8_t flags = in.byte();
  voqhost::HostObject picture = pictureOf(w, h, in);
  if (!picture) return;
  voqhost::HostObject mask;
  switch (flags & 3) {
    case 1:  // the picture's own mask
      mask = voqhost::pictureMask(picture, true);
      break;
    case 2:  // a mask picture of its own, maybe of another size
      mask = pictureOf(flags & 4 ? w : 1 + in.byte() % 40, h, in);
      break;
    default:
      break;
  }
  if (mask && (flags & 3) == 1) {
    std::vector<uint32_t> values(size_t(w) * size_t(h));
    for (uint32_t& v : values) v = in.byte() * 0x010101u;
    voqhost::setPixels(mask, values);
  }
  const int type = (flags >> 3) & 3;
  voqhost::setPictureType(picture, type);

  // The record words a console reader meets.
  std::vector<std::unique_ptr<RecordChange>> changes;
  bool recordChanged = false;
  if (uintptr_t* record = voqhost::consoleRecord(picture)) {
    const uint8_t what = flags >> 5;
    auto* rows = reinterpret_cast<uintptr_t*>(record[voq::kConsoleRowTable]);
    switch (what) {
      case 1:
        changes.push_back(
            std::make_unique<RecordChange>(&record[voq::kConsoleKind], in.byte() | 1u));
        break;
      case 2:
        changes.push_back(std::make_unique<RecordChange>(&record[voq::kConsolePixels], 0));
        break;
      case 3:
        changes.push_back(std::make_unique<RecordChange>(&record[voq::kConsoleRowTable], 0));
        break;
      case 4:
        if (rows) changes.push_back(std::make_unique<RecordChange>(&rows[in.byte() % h], 0));
        break;
      case 5:
        changes.push_back(std::make_unique<RecordChange>(&record[voq::kConsoleWidth],
                                                         uintptr_t(intptr_t(in.word()))));
        changes.push_back(std::make_unique<RecordChange>(&record[voq::kConsoleHeight],
                                                         uintptr_t(intptr_t(in.word()))));
        break;
      default:
        break;
    }
    recordChanged = !changes.empty();
  }

  NSImage* image = voq::NewNSImage(pic(picture), pic(mask));
  if (image && !mask && type >= voqhost::kPictureMutableBitmap && !recordChanged &&
      voqhost::pictureStorageDepth(voqhost::pictureStorageFor(host().options())) == 32) {
    // An opaque 32-bit picture comes back as it was.
    voqhost::HostObject back =
        voqhost::HostObject::adopt(voq::NSImageCopyPicture(image, nullptr, nullptr));
    if (!back) finding("an image made from a picture does not make a picture");
    if (voqhost::pictureWidth(back) != w || voqhost::pictureHeight(back) != h)
      finding("the picture came back at another size");
    if (voqhost::pixels(back) != voqhost::pixels(picture))
      finding("the pixels changed on the way back");
  }
  imageBack(image, in);
  imageBack(voq::NewNSImage(pic(picture)), in);
  CGImageRelease(voq::CreateCGImageWithPicture(pic(picture)));
  if (mask) CGImageRelease(voq::CreateCGImageInternal(pic(picture), pic(mask)));
  release(voq::DuplicatePicture(pic(picture)));
  release(voq::DuplicatePictureWithoutMaskOrAlpha(pic(picture)));
  {
    voq::PictureReader reader;
    if (reader.GetPictureReader(pic(picture))) {
      uint32_t sum = 0;
      for (int y = 0; y < reader.height; ++y, reader.AddPixelRow())
        for (int x = 0; x < reader.width * reader.bytesPerPixel; ++x) sum += reader.rowPtr[x];
      (void)sum;
    }
  }
  if (mask) (void)voq::AddPictureMask(pic(picture), pic(mask));
  changes.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  voqhost::Host& h = host();
  const voqhost::Books before = h.books();
  const long objectsBefore = objc::totalLiveObjects();
  {
    objc::AutoreleasePool pool;
    Input in(data, size);
    fuzzPicture(in);
  }
  if (auto raised = h.takeException()) finding("a host exception was raised:", raised->message);
  const voqhost::Books after = h.books();
  const std::string unbalanced = voqhost::Host::unbalanced(before, after);
  if (!unbalanced.empty()) finding("host books unbalanced:", unbalanced);
  if (after.descriptionLocks != before.descriptionLocks || after.pixelLocks != before.pixelLocks)
    finding("locks left behind:", after.describe());
  if (objc::totalLiveObjects() != objectsBefore)
    finding("platform objects left behind:", objc::liveObjectReport());
  if (!h.faults().empty()) finding("host misuse:", h.faults().front());
  return 0;
}
