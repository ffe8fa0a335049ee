// NSBitmapImageRep: sample layouts, pixel access, CGImage in and out, drawing.
// Decoding, encoding and properties are in ns_bitmap_image_rep_coding.cpp.
#include "appkit/ns_bitmap_image_rep.h"

#include <cstring>

#include "appkit/ns_bitmap_image_rep_support.h"
#include "appkit/ns_cg_geometry.h"
#include "appkit/ns_color.h"
#include "appkit/ns_color_space.h"
#include "appkit/ns_graphics_context.h"
#include "appkit/ns_image_rep_rendering.h"
#include "coregraphics/cg_bitmap_context.h"
#include "coregraphics/cg_context.h"
#include "foundation/ns_data.h"
#include "foundation/ns_dictionary.h"
#include "foundation/ns_string.h"
#include "imageio/decode_limits.h"
#include "imageio/gif_animation.h"
#include "imageio/pixel_convert.h"

using voq::imageio::ColorModel;
using voq::imageio::PixelBuffer;
using voq::imageio::PixelLayout;

VOQ_DEFINE_CLASS(NSBitmapImageRep, NSImageRep,
                 "initWithBitmapDataPlanes:pixelsWide:pixelsHigh:bitsPerSample:samplesPerPixel:"
                 "hasAlpha:isPlanar:colorSpaceName:bytesPerRow:bitsPerPixel:",
                 "initWithBitmapDataPlanes:pixelsWide:pixelsHigh:bitsPerSample:samplesPerPixel:"
                 "hasAlpha:isPlanar:colorSpaceName:bitmapFormat:bytesPerRow:bitsPerPixel:",
                 "initWithData:", "initWithCGImage:", "bitmapData",
                 "getBitmapDataPlanes:", "bytesPerRow", "bitsPerPixel", "samplesPerPixel",
                 "isPlanar", "numberOfPlanes", "bytesPerPlane", "bitmapFormat", "colorSpace",
                 "representationUsingType:properties:", "TIFFRepresentation",
                 "TIFFRepresentationUsingCompression:factor:", "canBeCompressedUsing:",
                 "getCompression:factor:", "setCompression:factor:", "valueForProperty:",
                 "setProperty:withValue:", "CGImage", "bitmapImageRepByRetaggingWithColorSpace:",
                 "colorAtX:y:", "setColor:atX:y:", "getPixel:atX:y:", "setPixel:atX:y:")

namespace voq::appkit {

std::optional<ColorModel> modelForColorSpaceName(NSString* name) {
  if (!name) return std::nullopt;
  if (name->isEqualToString(NSCalibratedWhiteColorSpace) ||
      name->isEqualToString(NSDeviceWhiteColorSpace))
    return ColorModel::Gray;
  if (name->isEqualToString(NSCalibratedRGBColorSpace) ||
      name->isEqualToString(NSDeviceRGBColorSpace))
    return ColorModel::RGB;
  if (name->isEqualToString(NSDeviceCMYKColorSpace)) return ColorModel::CMYK;
  return std::nullopt;
}

NSString* colorSpaceNameForModel(ColorModel model) {
  switch (model) {
    case ColorModel::Gray:
      return NSCalibratedWhiteColorSpace;
    case ColorModel::RGB:
      return NSCalibratedRGBColorSpace;
    case ColorModel::CMYK:
      return NSDeviceCMYKColorSpace;
  }
  return NSCalibratedRGBColorSpace;
}

bool isDeviceColorSpaceName(NSString* name) {
  return name && name->hasPrefix(NSString::stringWithUTF8String("NSDevice"));
}

std::optional<CGBitmapInfo> bitmapInfoForLayout(const PixelLayout& l) {
  if (l.planar) return std::nullopt;
  const int used = l.bitsPerSample * l.samplesPerPixel;
  CGImageAlphaInfo alpha;
  if (l.hasAlpha) {
    if (l.bitsPerPixel != used) return std::nullopt;
    alpha = l.premultiplied
                ? (l.alphaFirst ? kCGImageAlphaPremultipliedFirst : kCGImageAlphaPremultipliedLast)
                : (l.alphaFirst ? kCGImageAlphaFirst : kCGImageAlphaLast);
  } else if (l.bitsPerPixel == used) {
    alpha = kCGImageAlphaNone;
  } else if (l.bitsPerPixel == used + l.bitsPerSample) {
    alpha = kCGImageAlphaNoneSkipLast;
  } else {
    return std::nullopt;
  }
  CGBitmapInfo info = alpha;
  if (l.bitsPerSample == 16) info |= kCGBitmapByteOrder16Host;
  return info;
}

CGColorSpaceRef createColorSpaceForBitmap(ColorModel model, NSString* colorSpaceName) {
  const bool device = isDeviceColorSpaceName(colorSpaceName);
  switch (model) {
    case ColorModel::Gray:
      return device ? CGColorSpaceCreateDeviceGray()
                    : CGColorSpaceCreateWithName(kCGColorSpaceGenericGray);
    case ColorModel::RGB:
      return device ? CGColorSpaceCreateDeviceRGB()
                    : CGColorSpaceCreateWithName(kCGColorSpaceGenericRGB);
    case ColorModel::CMYK:
      return CGColorSpaceCreateDeviceCMYK();
  }
  return nullptr;
}

}  // namespace voq::appkit

using voq::appkit::modelForColorSpaceName;

NSBitmapImageRep::~NSBitmapImageRep() {
  if (properties_) properties_->release();
}

// The combinations accepted, as far as AppKit documents them: a size of at least one
// pixel; 1, 2, 4, 8 or 16 bits per sample; as many samples as the colour space has
// components plus one for alpha (1 to 5); integer samples in the machine's byte
// order; bitsPerPixel equal to bitsPerSample when planar, otherwise a multiple of it
// that holds every sample (padding allowed, whole bytes from 8 bits up); bytesPerRow
// at least the row's pixels. 12-bit and floating-point samples, the black colour
// spaces and big-endian samples are refused.
NSBitmapImageRep* NSBitmapImageRep::
    initWithBitmapDataPlanes_pixelsWide_pixelsHigh_bitsPerSample_samplesPerPixel_hasAlpha_isPlanar_colorSpaceName_bitmapFormat_bytesPerRow_bitsPerPixel(
        unsigned char** planes, NSInteger width, NSInteger height, NSInteger bps, NSInteger spp,
        bool hasAlpha, bool isPlanar, NSString* colorSpaceName, NSUInteger format,
        NSInteger rowBytes, NSInteger pixelBits) {
  auto fail = [this]() -> NSBitmapImageRep* {
    release();
    return nullptr;
  };
  auto model = modelForColorSpaceName(colorSpaceName);
  const NSUInteger knownFlags = NSBitmapFormatAlphaFirst | NSBitmapFormatAlphaNonpremultiplied |
                                NSBitmapFormatSixteenBitLittleEndian;
  if (!model || width < 1 || height < 1 || width > UINT32_MAX || height > UINT32_MAX) return fail();
  if (bps != 1 && bps != 2 && bps != 4 && bps != 8 && bps != 16) return fail();
  if (spp != voq::imageio::colorSamplesOf(*model) + (hasAlpha ? 1 : 0)) return fail();
  if (format & ~knownFlags) return fail();
  if ((format & NSBitmapFormatAlphaFirst) && !hasAlpha) return fail();
  if ((format & NSBitmapFormatSixteenBitLittleEndian) && bps != 16) return fail();
  if (rowBytes < 0 || pixelBits < 0) return fail();

  PixelLayout l;
  l.width = static_cast<uint32_t>(width);
  l.height = static_cast<uint32_t>(height);
  l.bitsPerSample = static_cast<uint8_t>(bps);
  l.samplesPerPixel = static_cast<uint8_t>(spp);
  l.model = *model;
  l.hasAlpha = hasAlpha;
  l.alphaFirst = hasAlpha && (format & NSBitmapFormatAlphaFirst);
  l.premultiplied = hasAlpha && !(format & NSBitmapFormatAlphaNonpremultiplied);
  l.planar = isPlanar;
  const NSInteger minimumBits = isPlanar ? bps : bps * spp;
  if (pixelBits == 0) pixelBits = minimumBits;
  if (isPlanar ? pixelBits != bps : (pixelBits < minimumBits || pixelBits % bps || pixelBits > 128))
    return fail();
  if (bps >= 8 && pixelBits % 8) return fail();
  l.bitsPerPixel = static_cast<uint16_t>(pixelBits);
  size_t minimumRow = 0;
  if (!voq::imageio::fitsLimits(l.width, l.height, uint64_t(pixelBits) * (isPlanar ? spp : 1),
                                nullptr, nullptr))
    return fail();
  minimumRow = (size_t(l.width) * size_t(pixelBits) + 7) / 8;
  if (rowBytes == 0) rowBytes = static_cast<NSInteger>(minimumRow);
  if (size_t(rowBytes) < minimumRow || size_t(rowBytes) > (size_t(1) << 40) / l.height)
    return fail();
  l.bytesPerRow = static_cast<size_t>(rowBytes);

  layout_ = l;
  const bool allocate = !planes || !planes[0];
  if (allocate) {
    owned_ = voq::imageio::ByteBuffer::allocate(l.totalBytes(), true);
    if (!owned_) return fail();
    for (int p = 0; p < l.planes(); ++p) planes_[p] = owned_.data() + size_t(p) * l.bytesPerPlane();
  } else {
    for (int p = 0; p < l.planes(); ++p) {
      if (!planes[p]) return fail();
      planes_[p] = planes[p];
    }
  }
  setSize(NSMakeSize(float(width), float(height)));
  setPixelsWide(width);
  setPixelsHigh(height);
  setBitsPerSample(bps);
  setColorSpaceName(colorSpaceName);
  setAlpha(hasAlpha);
  setOpaque(!hasAlpha);
  return this;
}

NSBitmapImageRep* NSBitmapImageRep::
    initWithBitmapDataPlanes_pixelsWide_pixelsHigh_bitsPerSample_samplesPerPixel_hasAlpha_isPlanar_colorSpaceName_bytesPerRow_bitsPerPixel(
        unsigned char** planes, NSInteger width, NSInteger height, NSInteger bps, NSInteger spp,
        bool hasAlpha, bool isPlanar, NSString* colorSpaceName, NSInteger rowBytes,
        NSInteger pixelBits) {
  return initWithBitmapDataPlanes_pixelsWide_pixelsHigh_bitsPerSample_samplesPerPixel_hasAlpha_isPlanar_colorSpaceName_bitmapFormat_bytesPerRow_bitsPerPixel(
      planes, width, height, bps, spp, hasAlpha, isPlanar, colorSpaceName, 0, rowBytes, pixelBits);
}

bool NSBitmapImageRep::adoptPixels(PixelBuffer&& pixels, NSString* colorSpaceName) {
  layout_ = pixels.layout;
  owned_ = std::move(pixels.bytes);
  if (!owned_) return false;
  for (int p = 0; p < layout_.planes(); ++p)
    planes_[p] = owned_.data() + size_t(p) * layout_.bytesPerPlane();
  setSize(NSMakeSize(float(layout_.width), float(layout_.height)));
  setPixelsWide(layout_.width);
  setPixelsHigh(layout_.height);
  setBitsPerSample(layout_.bitsPerSample);
  setColorSpaceName(colorSpaceName);
  setAlpha(layout_.hasAlpha);
  setOpaque(!layout_.hasAlpha);
  return true;
}

PixelBuffer NSBitmapImageRep::pixelView() const {
  PixelBuffer v;
  v.layout = layout_;
  bool contiguous = true;
  for (int p = 1; p < layout_.planes(); ++p)
    contiguous = contiguous && planes_[p] == planes_[0] + size_t(p) * layout_.bytesPerPlane();
  if (contiguous) {
    v.bytes = voq::imageio::ByteBuffer::borrow(planes_[0], layout_.totalBytes());
    return v;
  }
  if (!v.allocate(false)) return PixelBuffer{};
  for (int p = 0; p < layout_.planes(); ++p)
    std::memcpy(v.bytes.data() + size_t(p) * layout_.bytesPerPlane(), planes_[p],
                layout_.bytesPerPlane());
  return v;
}

void NSBitmapImageRep::getBitmapDataPlanes(unsigned char** data) const {
  if (!data) return;
  for (int p = 0; p < 5; ++p) data[p] = p < layout_.planes() ? planes_[p] : nullptr;
}

NSBitmapFormat NSBitmapImageRep::bitmapFormat() const {
  NSUInteger f = 0;
  if (layout_.hasAlpha && layout_.alphaFirst) f |= NSBitmapFormatAlphaFirst;
  if (layout_.hasAlpha && !layout_.premultiplied) f |= NSBitmapFormatAlphaNonpremultiplied;
  return static_cast<NSBitmapFormat>(f);
}

NSColorSpace* NSBitmapImageRep::colorSpace() const {
  NSString* name = colorSpaceName();
  auto model = modelForColorSpaceName(name);
  const bool device = voq::appkit::isDeviceColorSpaceName(name);
  switch (model.value_or(layout_.model)) {
    case ColorModel::Gray:
      return device ? NSColorSpace::deviceGrayColorSpace() : NSColorSpace::genericGrayColorSpace();
    case ColorModel::RGB:
      return device ? NSColorSpace::deviceRGBColorSpace() : NSColorSpace::genericRGBColorSpace();
    case ColorModel::CMYK:
      return NSColorSpace::deviceCMYKColorSpace();
  }
  return nullptr;
}

CGImageRef NSBitmapImageRep::CGImage() {
  PixelBuffer view = pixelView();
  if (!view) return nullptr;
  std::optional<PixelBuffer> converted;
  auto info = voq::appkit::bitmapInfoForLayout(view.layout);
  if (!info) {
    // Planar or oddly padded samples: hand over a meshed copy.
    auto meshed = voq::imageio::meshedLayout(layout_.width, layout_.height, layout_.model,
                                             layout_.hasAlpha, layout_.bitsPerSample, false);
    if (!meshed) return nullptr;
    meshed->premultiplied = layout_.premultiplied;
    converted = voq::imageio::convertPixels(view, *meshed);
    if (!converted) return nullptr;
    info = voq::appkit::bitmapInfoForLayout(converted->layout);
  }
  const PixelBuffer& px = converted ? *converted : view;
  const PixelLayout& l = px.layout;
  NSData* bytes = NSData::dataWithBytes_length(px.bytes.data(), l.totalBytes());
  objc::Ref<CGDataProvider> provider = objc::Ref<CGDataProvider>::adopt(
      CGDataProvider::alloc()->initWithBytes_owner(bytes->bytes(), bytes->length(), bytes));
  objc::Ref<CGColorSpace> space = objc::Ref<CGColorSpace>::adopt(
      voq::appkit::createColorSpaceForBitmap(l.model, colorSpaceName()));
  CGImageRef image =
      CGImageCreate(l.width, l.height, l.bitsPerSample, l.bitsPerPixel, l.bytesPerRow, space.get(),
                    *info, provider.get(), nullptr, true, kCGRenderingIntentDefault);
  if (!image) return nullptr;
  image->autorelease();
  return image;
}

NSBitmapImageRep* NSBitmapImageRep::initWithCGImage(CGImageRef image) {
  if (!image || !image->width() || !image->height()) {
    release();
    return nullptr;
  }
  const auto& cl = image->layout();
  const size_t w = image->width(), h = image->height();
  std::optional<ColorModel> model;
  switch (cl.model) {
    case kCGColorSpaceModelMonochrome:
      model = ColorModel::Gray;
      break;
    case kCGColorSpaceModelRGB:
      model = ColorModel::RGB;
      break;
    case kCGColorSpaceModelCMYK:
      model = ColorModel::CMYK;
      break;
    default:
      break;
  }
  const CGBitmapInfo order = image->bitmapInfo() & kCGBitmapByteOrderMask;
  const CGImageAlphaInfo a = cl.alphaInfo;
  const int bpc = cl.bitsPerComponent;
  // Layouts we can keep as they are: samples in order, alpha (or padding) last or
  // alpha first, 8-bit samples in memory order, 16-bit ones in the machine's order.
  bool direct = model && !cl.floatComponents && a != kCGImageAlphaNoneSkipFirst &&
                a != kCGImageAlphaOnly &&
                (bpc == 1 || bpc == 2 || bpc == 4 || bpc == 8 || bpc == 16) &&
                (bpc == 16 ? order == kCGBitmapByteOrder16Host
                           : (order == kCGBitmapByteOrderDefault ||
                              (bpc == 8 && order == kCGBitmapByteOrder32Big)));
  PixelBuffer px;
  if (direct) {
    const bool alpha = cl.hasAlpha();
    auto layout = voq::imageio::meshedLayout(uint32_t(w), uint32_t(h), *model, alpha, bpc, false);
    if (!layout) direct = false;
    if (direct) {
      layout->alphaFirst =
          alpha && (a == kCGImageAlphaFirst || a == kCGImageAlphaPremultipliedFirst);
      layout->premultiplied = alpha && cl.premultiplied();
      layout->bitsPerPixel = static_cast<uint16_t>(cl.bitsPerPixel);
      layout->bytesPerRow = (w * size_t(cl.bitsPerPixel) + 7) / 8;
      px.layout = *layout;
      if (layout->bitsPerPixel < layout->bitsPerSample * layout->samplesPerPixel ||
          !px.allocate(false)) {
        release();
        return nullptr;
      }
      for (size_t y = 0; y < h; ++y)
        std::memcpy(px.row(uint32_t(y)), image->bytes() + y * image->bytesPerRow(),
                    layout->bytesPerRow);
    }
  }
  if (!direct) {
    // Anything else is drawn into premultiplied RGBA by Core Graphics.
    auto layout =
        voq::imageio::meshedLayout(uint32_t(w), uint32_t(h), ColorModel::RGB, true, 8, false);
    layout->premultiplied = true;
    px.layout = *layout;
    if (!px.allocate(true)) {
      release();
      return nullptr;
    }
    objc::Ref<CGColorSpace> space =
        objc::Ref<CGColorSpace>::adopt(CGColorSpaceCreateWithName(kCGColorSpaceGenericRGB));
    CGContextRef ctx = CGBitmapContextCreate(px.bytes.data(), w, h, 8, layout->bytesPerRow,
                                             space.get(), kCGImageAlphaPremultipliedLast);
    if (!ctx) {
      release();
      return nullptr;
    }
    CGContextSetBlendMode(ctx, kCGBlendModeCopy);
    CGContextDrawImage(ctx, CGRectMake(0, 0, CGFloat(w), CGFloat(h)), image);
    CGContextRelease(ctx);
  }
  const bool device = image->colorSpace() && image->colorSpace()->nameText() == nullptr;
  NSString* name = voq::appkit::colorSpaceNameForModel(px.layout.model);
  if (device)
    name = px.layout.model == ColorModel::Gray  ? NSDeviceWhiteColorSpace
           : px.layout.model == ColorModel::RGB ? NSDeviceRGBColorSpace
                                                : NSDeviceCMYKColorSpace;
  if (!adoptPixels(std::move(px), name)) {
    release();
    return nullptr;
  }
  return this;
}

NSBitmapImageRep* NSBitmapImageRep::bitmapImageRepByRetaggingWithColorSpace(NSColorSpace* space) {
  if (!space || space->numberOfColorComponents() != layout_.colorSamples()) return nullptr;
  NSString* name;
  switch (space->colorSpaceModel()) {
    case NSColorSpaceModelGray:
      name = space->isEqual(NSColorSpace::deviceGrayColorSpace()) ? NSDeviceWhiteColorSpace
                                                                  : NSCalibratedWhiteColorSpace;
      break;
    case NSColorSpaceModelRGB:
      name = space->isEqual(NSColorSpace::deviceRGBColorSpace()) ? NSDeviceRGBColorSpace
                                                                 : NSCalibratedRGBColorSpace;
      break;
    case NSColorSpaceModelCMYK:
      name = NSDeviceCMYKColorSpace;
      break;
    default:
      return nullptr;
  }
  if (space->isEqual(colorSpace())) return static_cast<NSBitmapImageRep*>(retain()->autorelease());
  auto* rep = static_cast<NSBitmapImageRep*>(copy());
  if (!rep) return nullptr;
  rep->setColorSpaceName(name);
  return static_cast<NSBitmapImageRep*>(rep->autorelease());
}

id NSBitmapImageRep::copy() {
  PixelBuffer view = pixelView();
  auto copied = voq::imageio::convertPixels(view, layout_);
  if (!copied) return nullptr;
  NSBitmapImageRep* rep = objc::makeWithClass<NSBitmapImageRep>(class_());
  if (!rep->adoptPixels(std::move(*copied), colorSpaceName())) {
    rep->release();
    return nullptr;
  }
  rep->copyDescriptionFrom(*this);
  if (properties_) rep->properties_ = static_cast<NSMutableDictionary*>(properties_->mutableCopy());
  rep->animation_ = animation_;
  rep->orientation_ = orientation_;
  return rep;
}

// Pixel access.

NSColor* NSBitmapImageRep::colorAtX_y(NSInteger x, NSInteger y) const {
  if (x < 0 || y < 0 || x >= NSInteger(layout_.width) || y >= NSInteger(layout_.height))
    return nullptr;
  PixelBuffer view = pixelView();
  if (!view) return nullptr;
  std::vector<uint16_t> row(size_t(layout_.width) * voq::imageio::wideChannels(layout_.model));
  voq::imageio::readWideRow(view, uint32_t(y), row.data());
  const uint16_t* px = &row[size_t(x) * voq::imageio::wideChannels(layout_.model)];
  auto f = [](uint16_t v) { return CGFloat(v) / 65535.0f; };
  const bool device = voq::appkit::isDeviceColorSpaceName(colorSpaceName());
  switch (layout_.model) {
    case ColorModel::Gray:
      return device ? NSColor::colorWithDeviceWhite_alpha(f(px[0]), f(px[1]))
                    : NSColor::colorWithCalibratedWhite_alpha(f(px[0]), f(px[1]));
    case ColorModel::RGB:
      return device ? NSColor::colorWithDeviceRed_green_blue_alpha(f(px[0]), f(px[1]), f(px[2]),
                                                                   f(px[3]))
                    : NSColor::colorWithCalibratedRed_green_blue_alpha(f(px[0]), f(px[1]), f(px[2]),
                                                                       f(px[3]));
    case ColorModel::CMYK:
      return NSColor::colorWithDeviceCyan_magenta_yellow_black_alpha(f(px[0]), f(px[1]), f(px[2]),
                                                                     f(px[3]), f(px[4]));
  }
  return nullptr;
}

void NSBitmapImageRep::setColor_atX_y(NSColor* color, NSInteger x, NSInteger y) {
  if (!color || x < 0 || y < 0 || x >= NSInteger(layout_.width) || y >= NSInteger(layout_.height))
    return;
  NSColor* c = color->colorUsingColorSpaceName(colorSpaceName());
  if (!c || c->numberOfComponents() != layout_.colorSamples() + 1) return;
  PixelBuffer view = pixelView();
  if (!view || !view.bytes.data() || view.bytes.owned())
    return;  // gathered planes: nowhere to write
  const int wc = voq::imageio::wideChannels(layout_.model);
  std::vector<uint16_t> row(size_t(layout_.width) * wc);
  voq::imageio::readWideRow(view, uint32_t(y), row.data());
  CGFloat components[5];
  c->getComponents(components);
  for (int k = 0; k < wc; ++k)
    row[size_t(x) * wc + k] = uint16_t(std::clamp(components[k], 0.0f, 1.0f) * 65535.0f + 0.5f);
  voq::imageio::writeWideRow(view, uint32_t(y), row.data());
}

void NSBitmapImageRep::getPixel_atX_y(NSUInteger* pixel, NSInteger x, NSInteger y) const {
  if (!pixel || x < 0 || y < 0 || x >= NSInteger(layout_.width) || y >= NSInteger(layout_.height))
    return;
  PixelBuffer view = pixelView();
  if (!view) return;
  for (int s = 0; s < layout_.samplesPerPixel; ++s)
    pixel[s] = voq::imageio::readSample(view, uint32_t(x), uint32_t(y), s);
}

void NSBitmapImageRep::setPixel_atX_y(const NSUInteger* pixel, NSInteger x, NSInteger y) {
  if (!pixel || x < 0 || y < 0 || x >= NSInteger(layout_.width) || y >= NSInteger(layout_.height))
    return;
  PixelBuffer view = pixelView();
  if (!view || view.bytes.owned()) return;
  for (int s = 0; s < layout_.samplesPerPixel; ++s)
    voq::imageio::writeSample(view, uint32_t(x), uint32_t(y), s, uint32_t(pixel[s]));
}

// Drawing.

bool NSBitmapImageRep::draw() {
  return drawInRect_fromRect_operation_fraction_respectFlipped_hints(
      {NSZeroPoint, size()}, NSZeroRect, NSCompositingOperationSourceOver, 1, false, nullptr);
}

bool NSBitmapImageRep::drawInRect_fromRect_operation_fraction_respectFlipped_hints(
    NSRect dst, NSRect src, NSCompositingOperation operation, CGFloat fraction, bool respectFlipped,
    NSDictionary*) {
  NSGraphicsContext* context = NSGraphicsContext::currentContext();
  if (!context || !context->CGContext()) return false;
  CGImageRef image = CGImage();
  if (!image) return false;
  NSSize points = size();
  if (!NSIsEmptyRect(src) && points.width > 0 && points.height > 0) {
    // Source rectangles are in the rep's points from its lower left; CGImage rects in
    // pixels from the top.
    const float sx = float(layout_.width) / points.width,
                sy = float(layout_.height) / points.height;
    CGRect pixels =
        CGRectMake(src.origin.x * sx, (points.height - src.origin.y - src.size.height) * sy,
                   src.size.width * sx, src.size.height * sy);
    image = CGImageCreateWithImageInRect(image, pixels);
    if (!image) return false;
    image->autorelease();
  }
  voq::appkit::compositeImage(context, image, dst, operation, fraction, respectFlipped);
  return true;
}

NSGraphicsContext* NSGraphicsContext::graphicsContextWithBitmapImageRep(NSBitmapImageRep* rep) {
  if (!rep) return nullptr;
  const PixelLayout& l = rep->pixelLayout();
  auto info = voq::appkit::bitmapInfoForLayout(l);
  if (!info || (l.hasAlpha && !l.premultiplied) || l.model == ColorModel::CMYK) return nullptr;
  objc::Ref<CGColorSpace> space = objc::Ref<CGColorSpace>::adopt(
      voq::appkit::createColorSpaceForBitmap(l.model, rep->colorSpaceName()));
  CGContextRef ctx = CGBitmapContextCreate(rep->bitmapData(), l.width, l.height, l.bitsPerSample,
                                           l.bytesPerRow, space.get(), *info);
  if (!ctx) return nullptr;
  NSGraphicsContext* context =
      NSGraphicsContext::alloc()->initWithGraphicsPort_flipped_owner(ctx, NO, rep);
  CGContextRelease(ctx);
  return context ? static_cast<NSGraphicsContext*>(context->autorelease()) : nullptr;
}
