// Fuzz entry point: the bytes as NSImage's initWithData: takes them, then what the
// host methods read of the image (size, every representation and its sample
// description, the bitmap properties with every frame and page selected in turn,
// EXIF, the Core Graphics image), then every format the platform writes, each read
// back: an image we write that does not read back, or reads back at another pixel
// size, is a finding. Then the same bytes through the plug-in as host code reaches it:
// imageWithData, every property of the image and of each representation (EXIF as a
// host dictionary among them) and valueForProperty of each bitmap key. Every platform
// object, host reference and host string taken is given back after each input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_image.h"
#include "appkit/ns_image_rep.h"
#include "coregraphics/cg_image.h"
#include "foundation/ns_array.h"
#include "foundation/ns_data.h"
#include "foundation/ns_dictionary.h"
#include "foundation/ns_number.h"
#include "host/api/host.h"
#include "imageio/decode_limits.h"
#include "objc/objc.h"

namespace {

// Small limits keep the decoders at thousands of inputs a second; images beyond them
// are refused, which is itself a path worth reaching.
bool setUp() {
  voq::imageio::DecodeLimits limits;
  limits.maxPixels = uint64_t(1) << 18;
  limits.maxBytes = uint64_t(1) << 22;
  limits.maxFrames = 64;
  voq::imageio::setDecodeLimits(limits);
  return true;
}

// Re-encoding is for the first representation of at most this many pixels, so that one
// input stays fast.
constexpr int64_t kLargestEncoded = int64_t(1) << 12;
// Frames and pages selected in turn, at most.
constexpr NSInteger kFramesVisited = 4;

[[noreturn]] void finding(const char* what, NSInteger a = 0, NSInteger b = 0) {
  std::fprintf(stderr, "image_fuzz finding: %s (%ld, %ld)\n", what, long(a), long(b));
  std::abort();
}

NSString* const* bitmapProperties[] = {
    &NSImageCompressionMethod,
    &NSImageCompressionFactor,
    &NSImageDitherTransparency,
    &NSImageRGBColorTable,
    &NSImageInterlaced,
    &NSImageColorSyncProfileData,
    &NSImageFrameCount,
    &NSImageCurrentFrame,
    &NSImageCurrentFrameDuration,
    &NSImageLoopCount,
    &NSImageGamma,
    &NSImageProgressive,
    &NSImageEXIFData,
};

void readRep(NSImageRep* rep) {
  (void)rep->size();
  (void)rep->pixelsWide();
  (void)rep->pixelsHigh();
  (void)rep->bitsPerSample();
  (void)rep->colorSpaceName();
  (void)rep->hasAlpha();
  (void)rep->isOpaque();
  (void)rep->descriptionText();
}

void readBitmap(NSBitmapImageRep* bitmap) {
  (void)bitmap->bytesPerRow();
  (void)bitmap->bitsPerPixel();
  (void)bitmap->samplesPerPixel();
  (void)bitmap->isPlanar();
  (void)bitmap->numberOfPlanes();
  (void)bitmap->bytesPerPlane();
  (void)bitmap->bitmapFormat();
  (void)bitmap->colorSpace();
  for (NSString* const* key : bitmapProperties) {
    if (id value = bitmap->valueForProperty(*key)) (void)value->descriptionText();
  }
  const NSInteger w = bitmap->pixelsWide(), h = bitmap->pixelsHigh();
  if (w > 0 && h > 0) {
    (void)bitmap->colorAtX_y(0, 0);
    (void)bitmap->colorAtX_y(w - 1, h - 1);
  }
  (void)bitmap->colorAtX_y(-1, 0);
  (void)bitmap->colorAtX_y(w, h);
  (void)CGImageGetWidth(bitmap->CGImage());
}

// Each frame of an animated bitmap selected in turn (then one past the last, which is
// ignored), read as the frame-stepping host methods read it.
void visitFrames(NSBitmapImageRep* bitmap) {
  auto* count = static_cast<NSNumber*>(bitmap->valueForProperty(NSImageFrameCount));
  if (!count) return;
  const NSInteger frames = count->integerValue();
  for (NSInteger i = 0; i < frames && i < kFramesVisited; ++i) {
    bitmap->setProperty_withValue(NSImageCurrentFrame, NSNumber::numberWithInteger(i));
    readBitmap(bitmap);
  }
  bitmap->setProperty_withValue(NSImageCurrentFrame, NSNumber::numberWithInteger(frames));
  bitmap->setProperty_withValue(NSImageCurrentFrame, NSNumber::numberWithInteger(-1));
}

// What we write must read back as an image of the same pixel size.
void readsBack(NSData* written, NSInteger wide, NSInteger high, const char* what) {
  if (!written) return;
  NSImage* back = NSImage::alloc()->initWithData(written);
  if (!back) finding(what, wide, high);
  NSArray* reps = back->representations();
  if (!reps || reps->count() == 0) finding(what, wide, high);
  auto* first = static_cast<NSImageRep*>(reps->objectAtIndex(0));
  if (first->pixelsWide() != wide || first->pixelsHigh() != high)
    finding(what, first->pixelsWide(), first->pixelsHigh());
  back->release();
}

void reencode(NSBitmapImageRep* bitmap) {
  const NSInteger w = bitmap->pixelsWide(), h = bitmap->pixelsHigh();
  if (w <= 0 || h <= 0 || int64_t(w) * h > kLargestEncoded) return;
  const struct {
    NSBitmapImageFileType type;
    const char* name;
  } types[] = {{NSBitmapImageFileTypeTIFF, "TIFF does not read back"},
               {NSBitmapImageFileTypeBMP, "BMP does not read back"},
               {NSBitmapImageFileTypeGIF, "GIF does not read back"},
               {NSBitmapImageFileTypeJPEG, "JPEG does not read back"},
               {NSBitmapImageFileTypePNG, "PNG does not read back"},
               {NSBitmapImageFileTypeJPEG2000, "JPEG 2000 does not read back"}};
  for (const auto& t : types) {
    objc::AutoreleasePool pool;
    readsBack(bitmap->representationUsingType_properties(t.type, nullptr), w, h, t.name);
  }
  const NSTIFFCompression* compressions = nullptr;
  NSInteger count = 0;
  NSBitmapImageRep::getTIFFCompressionTypes_count(&compressions, &count);
  for (NSInteger i = 0; i < count; ++i) {
    if (!bitmap->canBeCompressedUsing(compressions[i])) continue;
    objc::AutoreleasePool pool;
    readsBack(bitmap->TIFFRepresentationUsingCompression_factor(compressions[i], 0.5f), w, h,
              "compressed TIFF does not read back");
  }
}

void fuzzImage(NSData* data) {
  NSImage* image = NSImage::alloc()->initWithData(data);
  if (!image) return;
  (void)image->size();
  (void)image->isValid();
  (void)image->descriptionText();
  // A vector representation renders at the size asked for (up to 8192 pixels a side,
  // half a second): small rectangles keep the fuzzer fast, the whole image only when it
  // is small.
  const NSSize size = image->size();
  NSRect proposed = {{0, 0},
                     {std::min<CGFloat>(size.width, 64), std::min<CGFloat>(size.height, 64)}};
  (void)CGImageGetWidth(image->CGImageForProposedRect_context_hints(&proposed, nullptr, nullptr));
  if (size.width <= 256 && size.height <= 256)
    (void)CGImageGetWidth(image->CGImageForProposedRect_context_hints(nullptr, nullptr, nullptr));
  NSArray* reps = image->representations();
  const NSUInteger count = reps ? reps->count() : 0;
  for (NSUInteger i = 0; i < count; ++i) {
    auto* rep = static_cast<NSImageRep*>(reps->objectAtIndex(i));
    readRep(rep);
    if (!rep->isKindOfClass(NSBitmapImageRep::classObject())) continue;
    auto* bitmap = static_cast<NSBitmapImageRep*>(rep);
    readBitmap(bitmap);
    visitFrames(bitmap);
    if (i == 0) reencode(bitmap);
  }
  if (count > 0 && count <= NSUInteger(kFramesVisited)) {
    auto* first = static_cast<NSImageRep*>(reps->objectAtIndex(0));
    const NSInteger w = first->pixelsWide(), h = first->pixelsHigh();
    if (w > 0 && h > 0 && int64_t(w) * h <= kLargestEncoded)
      readsBack(image->TIFFRepresentation(), w, h, "the image's TIFF does not read back");
  }
  image->release();
}

voqhost::Host& host() {
  static voqhost::Host& h = []() -> voqhost::Host& {
    voqhost::Host& started = voqhost::Host::start();
    for (const voqhost::LoadResult& loaded : started.loadDefaultPlugins()) {
      if (!loaded.ok) {
        std::fprintf(stderr, "cannot load %s: %s\n", loaded.path.c_str(), loaded.error.c_str());
        std::abort();
      }
    }
    return started;
  }();
  return h;
}

// Every readable property of the object's class and its superclasses.
void readProperties(const voqhost::HostObject& object) {
  for (const voqhost::HostClass* cls = object.hostClass(); cls; cls = cls->superclass) {
    for (const voqhost::PropertyDef& p : cls->properties) {
      if (p.readable()) (void)object.get(p.name);
    }
  }
}

const char* const kBitmapKeys[] = {"NSImageCompressionMethod",
                                   "NSImageCompressionFactor",
                                   "NSImageDitherTransparency",
                                   "NSImageRGBColorTable",
                                   "NSImageInterlaced",
                                   "NSImageColorSyncProfileData",
                                   "NSImageFrameCount",
                                   "NSImageCurrentFrame",
                                   "NSImageCurrentFrameDuration",
                                   "NSImageLoopCount",
                                   "NSImageGamma",
                                   "NSImageProgressive",
                                   "NSImageEXIFData",
                                   "NSImageFallbackBackgroundColor"};

void throughThePlugin(const uint8_t* data, size_t size) {
  voqhost::Host& h = host();
  voqhost::Value made =
      h.callShared("NSImageVOQ", "imageWithData(data as memoryblock) as NSImageVOQ",
                   {h.memoryBlock(std::string(reinterpret_cast<const char*>(data), size))});
  if (made.isNil()) return;
  const voqhost::HostObject& image = made.object();
  readProperties(image);
  voqhost::Value reps = image.call("representations as NSImageRepVOQ()");
  if (reps.isNil()) return;
  for (const voqhost::Value& rep : reps.object().elements()) {
    if (rep.isNil()) continue;
    readProperties(rep.object());
    if (!rep.object().isA("NSBitmapImageRepVOQ")) continue;
    for (const char* key : kBitmapKeys)
      (void)rep.object().call("valueForProperty(key as string) as Variant", {key});
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = setUp();
  (void)ready;
  voqhost::Host& h = host();
  const voqhost::Books books = h.books();
  const long before = objc::totalLiveObjects();
  {
    objc::AutoreleasePool pool;
    fuzzImage(NSData::dataWithBytes_length(data, size));
    throughThePlugin(data, size);
  }
  (void)h.takeException();
  const long after = objc::totalLiveObjects();
  if (after != before) {
    std::fprintf(stderr, "%s\n", objc::liveObjectReport().c_str());
    finding("platform objects left behind", before, after);
  }
  const std::string unbalanced = voqhost::Host::unbalanced(books, h.books());
  if (!unbalanced.empty()) {
    std::fprintf(stderr, "%s\n", unbalanced.c_str());
    finding("host books unbalanced");
  }
  if (!h.faults().empty()) {
    std::fprintf(stderr, "%s\n", h.faults().front().c_str());
    finding("host misuse");
  }
  return 0;
}
