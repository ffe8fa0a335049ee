/*
 * Presents a QuickDraw picture as an image rep. Initialisation reads the header, whose frame gives
 * the bounding box, size and pixel counts, and leaves the images alone. The first drawing decodes
 * them into CGImages, kept in a block that copies share. Drawings then paint those images, in the
 * order they were decoded, into a bitmap context covering the requested part of the frame.
 */
#include "appkit/ns_pict_image_rep.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_eps_header.h"
#include "appkit/ns_image_rep_rendering.h"
#include "appkit/ns_pict_picture.h"
#include "coregraphics/cg_bitmap_context.h"
#include "coregraphics/cg_context.h"
#include "coregraphics/cg_data_provider.h"
#include "foundation/ns_data.h"
#include "imageio/formats.h"
#include "objc/autorelease_pool.h"

VOQ_DEFINE_CLASS(NSPICTImageRep, NSImageRep, "initWithData:", "PICTRepresentation", "boundingBox")

using voq::appkit::PICTImage;
using voq::appkit::QDRect;

// Shared between a rep and its copies, so the images are decoded once for all of them. The list is
// filled inside call_once and just read afterwards, which is why drawing takes no lock.
struct NSPICTImageRep::Picture {
  voq::appkit::PICTHeader header;
  std::once_flag decoded;
  struct Placed {
    // In the picture's own coordinates, not relative to the frame; drawing subtracts the frame's
    // edges.
    QDRect destination;
    objc::Ref<CGImage> image;
  };
  std::vector<Placed> images;
};

namespace {

std::span<const uint8_t> bytesOf(NSData* data) {
  if (!data || !data->bytes()) return {};
  return {static_cast<const uint8_t*>(data->bytes()), data->length()};
}

// A picture has no signature of its own: data that announces another format is that
// format, whatever its name says.
std::optional<voq::appkit::PICTHeader> pictureHeader(NSData* data) {
  std::span<const uint8_t> bytes = bytesOf(data);
  if (voq::imageio::formatOf({bytes.data(), bytes.size()}) || voq::appkit::hasEPSSignature(bytes) ||
      (bytes.size() >= 4 && std::memcmp(bytes.data(), "%PDF", 4) == 0))
    return std::nullopt;
  return voq::appkit::readPICTHeader(bytes);
}

CGImageRef createImage(PICTImage& decoded) {
  // An image arrives either as encoded file data, which NSBitmapImageRep decodes, or as raw RGBA
  // pixels. Both branches return a reference the caller owns, or null.
  if (!decoded.encoded.empty()) {
    // Disposes of the temporary data before the next image is decoded.
    objc::AutoreleasePool pool;
    NSData* data = NSData::dataWithBytes_length(decoded.encoded.data(), decoded.encoded.size());
    objc::Ref<NSBitmapImageRep> rep =
        objc::Ref<NSBitmapImageRep>::adopt(NSBitmapImageRep::alloc()->initWithData(data));
    CGImageRef image = rep ? rep->CGImage() : nullptr;
    // Retained here because rep, which supplied the image, is released on return.
    return image ? CGImageRetain(image) : nullptr;
  }
  const size_t w = decoded.width, h = decoded.height;
  NSData* pixels = NSData::alloc()->initWithBytes_length(decoded.rgba.data(), decoded.rgba.size());
  decoded.rgba = {};
  objc::Ref<CGDataProvider> provider = objc::Ref<CGDataProvider>::adopt(
      CGDataProvider::alloc()->initWithBytes_owner(pixels->bytes(), pixels->length(), pixels));
  // Gives up this function's reference. The provider was handed the data as owner of the bytes,
  // which have to outlive this call for as long as the image uses them.
  pixels->release();
  objc::Ref<CGColorSpace> space = objc::Ref<CGColorSpace>::adopt(CGColorSpaceCreateDeviceRGB());
  // Rows are packed, w * 4 bytes apart with no padding, and alpha is the last of the four bytes.
  return CGImageCreate(w, h, 8, 32, w * 4, space.get(), kCGImageAlphaPremultipliedLast,
                       provider.get(), nullptr, true, kCGRenderingIntentDefault);
}

[[maybe_unused]] const bool classMethodsAtLoad = [] {
  NSPICTImageRep::classObject()->addNativeClassMethods({"imageRepWithData:", "canInitWithData:"});
  return true;
}();

}  // namespace

NSPICTImageRep::~NSPICTImageRep() = default;

bool NSPICTImageRep::canInitWithData(NSData* data) { return pictureHeader(data).has_value(); }

NSPICTImageRep* NSPICTImageRep::initWithData(NSData* data) {
  // The same test serves canInitWithData, so the two agree on what is a picture.
  std::optional<voq::appkit::PICTHeader> header = pictureHeader(data);
  if (!header) {
    release();
    return nullptr;
  }
  // Images are decoded from these bytes at the first drawing, so they must still match the header
  // read above even if the caller changes mutable data meanwhile.
  data_ = objc::Ref<NSData>::adopt(static_cast<NSData*>(data->copy()));
  picture_ = std::make_shared<Picture>();
  picture_->header = *header;
  const QDRect& f = header->frame;
  // The box keeps the frame's origin while the size drops it: a frame with left 10, top 20, right
  // 110, bottom 70 gives a box at (10, 20) and a size of 100 x 50.
  boundingBox_ = NSMakeRect(float(f.left), float(f.top), float(f.width()), float(f.height()));
  setSize(boundingBox_.size);
  setPixelsWide(f.width());
  setPixelsHigh(f.height());
  setColorSpaceName(NSCalibratedRGBColorSpace);
  setAlpha(true);
  setOpaque(false);
  return this;
}

NSPICTImageRep* NSPICTImageRep::imageRepWithData(NSData* data) {
  NSPICTImageRep* rep = alloc()->initWithData(data);
  return rep ? static_cast<NSPICTImageRep*>(rep->autorelease()) : nullptr;
}

bool NSPICTImageRep::draw() {
  return drawInRect_fromRect_operation_fraction_respectFlipped_hints(
      {NSZeroPoint, size()}, NSZeroRect, NSCompositingOperationSourceOver, 1, false, nullptr);
}

bool NSPICTImageRep::drawInRect_fromRect_operation_fraction_respectFlipped_hints(
    NSRect dst, NSRect src, NSCompositingOperation operation, CGFloat fraction, bool respectFlipped,
    NSDictionary*) {
  if (!picture_) return false;
  Picture& picture = *picture_;
  // An image that cannot be turned into a CGImage is left out and the others still draw. Copies
  // drawing at the same time wait here until the list is complete.
  std::call_once(picture.decoded, [&] {
    for (PICTImage& decoded : voq::appkit::readPICTImages(bytesOf(data_.get()), picture.header))
      if (CGImageRef image = createImage(decoded))
        picture.images.push_back({decoded.destination, objc::Ref<CGImage>::adopt(image)});
  });
  const QDRect& frame = picture.header.frame;
  // The content rectangle starts at zero, so the part is relative to the frame's lower left
  // corner, whatever the frame's own origin is.
  const NSRect part = voq::appkit::contentPart(
      src, size(), NSMakeRect(0, 0, float(frame.width()), float(frame.height())));
  return voq::appkit::drawRenderedPart(
      dst, part, operation, fraction, respectFlipped,
      [&](NSRect p, size_t w, size_t h, uint8_t* rgba, size_t rowBytes) {
        objc::Ref<CGColorSpace> space =
            objc::Ref<CGColorSpace>::adopt(CGColorSpaceCreateDeviceRGB());
        objc::Ref<CGContext> cg = objc::Ref<CGContext>::adopt(CGBitmapContextCreate(
            rgba, w, h, 8, rowBytes, space.get(), kCGImageAlphaPremultipliedLast));
        if (!cg) return false;
        // Scaling is set before the move, so a point is first shifted by the part's origin and
        // then scaled. With a part 100 wide at x = 50 drawn into 200 pixels, x = 75 becomes 25 and
        // then pixel 50.
        CGContextScaleCTM(cg.get(), CGFloat(double(w) / p.size.width),
                          CGFloat(double(h) / p.size.height));
        CGContextTranslateCTM(cg.get(), -p.origin.x, -p.origin.y);
        CGContextSetInterpolationQuality(cg.get(), kCGInterpolationHigh);
        // QuickDraw's y grows downwards from the frame's top.
        for (const Picture::Placed& placed : picture.images) {
          // Measuring up from the frame's bottom turns the y axis over: in a frame from 20 to 120,
          // an image from 30 to 50 is placed at 120 - 50 = 70 with height 20, which leaves it 10
          // below the top.
          const QDRect& d = placed.destination;
          CGContextDrawImage(
              cg.get(),
              CGRectMake(CGFloat(d.left - frame.left), CGFloat(frame.bottom - d.bottom),
                         CGFloat(d.width()), CGFloat(d.height())),
              placed.image.get());
        }
        return true;
      });
}

id NSPICTImageRep::copy() {
  NSPICTImageRep* rep = objc::makeWithClass<NSPICTImageRep>(class_());
  rep->copyDescriptionFrom(*this);
  rep->data_ = data_;
  rep->boundingBox_ = boundingBox_;
  // Shares the decoded images, or the decoding still to come, with the original.
  rep->picture_ = picture_;
  return rep;
}
