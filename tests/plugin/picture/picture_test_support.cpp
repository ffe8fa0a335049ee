/*
 * Turns the picture storage of the configuration under test into answers the picture tests compare
 * against, and makes and reads NSImages whose pixels are known. Depth, kept colours and the kind
 * of image expected all follow from the storage, which is worked out again from the environment's
 * options at each call. Test images are built from straight ARGB values and read back as
 * premultiplied ones by drawing them into a bitmap context. Wrapping and unwrapping go through
 * members the host declares, so the tests handle the same Handle as host code.
 */
#include "plugin/picture/picture_test_support.h"

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_graphics_context.h"
#include "appkit/ns_image.h"
#include "coregraphics/cg_bitmap_context.h"
#include "host/api/pictures.h"
#include "picture/picture_editor.h"
#include "picture/system_functions.h"
#include "quickdraw/quickdraw.h"

namespace picturetest {

voqhost::PictureStorage Storage() {
  return voqhost::pictureStorageFor(voqtest::OptionsFromEnvironment());
}

bool ConsoleStorage() { return Storage() == voqhost::PictureStorage::ConsoleRecord; }

int StorageDepth() { return voqhost::pictureStorageDepth(Storage()); }

uint32_t Stored(uint32_t rgb) {
  if (StorageDepth() == 16) {
    auto keep = [&](int shift) {
      // Sixteen-bit storage keeps five bits of each channel, and the top three are repeated below
      // them to fill the byte: 0x85 becomes 0x80, then 0x80 | 0x04 = 0x84. White stays 0xFF and
      // black 0.
      const uint32_t v = rgb >> shift & 0xF8;
      return (v | v >> 5) << shift;
    };
    return keep(16) | keep(8) | keep(0);
  }
  if (StorageDepth() == 8)
    return voq::quickdraw::systemColorTable()[voq::quickdraw::nearestSystemColor(rgb)];
  return rgb;
}

bool LaterSystem() { return voq::HasCGPathGetPathBoundingBox(); }

bool HostImages() {
  // An unknown host version counts as 0, so the answer then rests on the system alone.
  return Storage() == voqhost::PictureStorage::Modern &&
         (voqtest::HostVersion().value_or(0) >= 2016.0 || LaterSystem());
}

const std::vector<uint32_t> kExactColors = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000,
                                            0xFFFFFF, 0xFFFF00, 0x00FFFF, 0xFF00FF};

NSImage* NewTestImage(int w, int h, const std::vector<uint32_t>& argb) {
  NSBitmapImageRep* rep =
      NSBitmapImageRep::alloc()
          ->initWithBitmapDataPlanes_pixelsWide_pixelsHigh_bitsPerSample_samplesPerPixel_hasAlpha_isPlanar_colorSpaceName_bytesPerRow_bitsPerPixel(
              nullptr, w, h, 8, 4, true, false, NSCalibratedRGBColorSpace, 0, 0);
  for (int y = 0; y < h; ++y) {
    // Rows are found by bytesPerRow, because AppKit chose the row length and may have padded it.
    uint8_t* p = rep->bitmapData() + y * rep->bytesPerRow();
    for (int x = 0; x < w; ++x, p += 4) {
      const uint32_t c = argb[size_t(y * w + x)];
      const uint32_t a = c >> 24;
      // The division truncates: a channel of 0x80 at alpha 0x80 is 128 * 128 / 255 = 64.
      p[0] = uint8_t((c >> 16 & 0xFF) * a / 255);
      p[1] = uint8_t((c >> 8 & 0xFF) * a / 255);
      p[2] = uint8_t((c & 0xFF) * a / 255);
      p[3] = uint8_t(a);
    }
  }
  NSImage* image = NSImage::alloc()->initWithSize(NSMakeSize(float(w), float(h)));
  image->addRepresentation(rep);
  // The image holds the representation now, so the reference from alloc is given up.
  rep->release();
  return static_cast<NSImage*>(image->autorelease());
}

std::vector<uint32_t> DrawnPixels(NSImage* image) {
  const NSSize size = image->size();
  const int w = int(size.width), h = int(size.height);
  std::vector<uint32_t> out(size_t(w) * size_t(h));
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGContextRef context =
      CGBitmapContextCreate(out.data(), size_t(w), size_t(h), 8, size_t(w) * 4, space,
                            kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Host);
  {
    objc::AutoreleasePool pool;
    NSGraphicsContext* previous = NSGraphicsContext::currentContext();
    // Kept alive while another context is current, since it is restored below.
    if (previous) previous->retain();
    NSGraphicsContext::setCurrentContext(
        NSGraphicsContext::graphicsContextWithGraphicsPort_flipped(context, NO));
    // An empty source rectangle means the whole image, and the copy operation writes alpha too
    // instead of blending.
    image->drawInRect_fromRect_operation_fraction(NSMakeRect(0, 0, float(w), float(h)), NSZeroRect,
                                                  NSCompositingOperationCopy, 1);
    NSGraphicsContext::setCurrentContext(previous);
    if (previous) previous->release();
  }
  CGContextRelease(context);
  CGColorSpaceRelease(space);
  return out;
}

TestContext::TestContext(int w, int h)
    : pixels_(size_t(w) * size_t(h)), space_(CGColorSpaceCreateDeviceRGB()) {
  // The context draws straight into the vector's memory, so pixels_ must never be resized while it
  // lives.
  context_ = CGBitmapContextCreate(pixels_.data(), size_t(w), size_t(h), 8, size_t(w) * 4, space_,
                                   kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Host);
}

TestContext::~TestContext() {
  // Released in the body, before the members go, so the context never outlives its pixels.
  CGContextRelease(context_);
  CGColorSpaceRelease(space_);
}

NSImage* ImageOf(const voqhost::HostObject& object) {
  return object ? reinterpret_cast<NSImage*>(object.get("Handle").integer()) : nullptr;
}

NSImage* ImageOf(const voqhost::Value& value) { return ImageOf(value.object()); }

voqhost::HostObject WrapImage(voqhost::Host& host, NSImage* image) {
  return host
      .callShared("NSImageVOQ", "imageWithHandle(Handle as Integer) as NSImageVOQ",
                  {reinterpret_cast<long>(image)})
      .object();
}

// A picture of one pixel is enough, because only the loading matters and the result is dropped.
void LoadQuickDrawThroughPlugin() {
  voqhost::Host& host = voqtest::HostWithPlugins();
  objc::AutoreleasePool pool;
  voqhost::HostObject pic = voqhost::newPicture(1, 1);
  host.New("NSImageVOQ", "Constructor(image as Picture, mask as picture = nil)", {pic, nullptr})
      .call("CopyPictureWithMask");
}

void LoadQuickDrawThroughInternals() {
  voqtest::HostForInternals();
  objc::AutoreleasePool pool;
  voqhost::HostObject::adopt(voq::NewPicture32(1, 1));
}

}  // namespace picturetest
