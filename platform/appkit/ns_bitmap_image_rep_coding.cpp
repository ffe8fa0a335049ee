// NSBitmapImageRep: decoding, encoding, properties and the class's registration.
#include <cmath>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_bitmap_image_rep_support.h"
#include "appkit/ns_image_failure.h"
#include "foundation/ns_array.h"
#include "foundation/ns_data.h"
#include "foundation/ns_dictionary.h"
#include "foundation/ns_number.h"
#include "foundation/ns_string.h"
#include "imageio/animation.h"
#include "imageio/formats.h"
#include "imageio/gif_encoder.h"
#include "imageio/tiff_codec.h"

using voq::imageio::DecodedImage;
using voq::imageio::Format;

namespace {

voq::imageio::Bytes bytesOf(NSData* data) {
  if (!data || !data->bytes()) return {};
  return {static_cast<const uint8_t*>(data->bytes()), data->length()};
}

// The encoder's block passes to the data as it is (both free it with free()). A failed
// encoding leaves its reason.
NSData* dataOf(voq::imageio::EncodedData encoded) {
  if (!encoded) {
    const std::string why = voq::imageio::lastEncodeFailure();
    voq::appkit::setImageFailureReason(why.empty() ? "the encoder failed" : why);
    return nullptr;
  }
  voq::appkit::clearImageFailureReason();
  const size_t size = encoded->size();
  return NSData::dataWithBytesNoCopy_length_freeWhenDone(encoded->release(), size, true);
}

// Fails a representation for a reason of its own.
NSData* refused(const char* why) {
  voq::appkit::setImageFailureReason(why);
  return nullptr;
}

// The TIFF compressions written (NSTIFFCompression values; Deflate as its tag).
constexpr NSTIFFCompression kWritableCompressions[] = {
    NSTIFFCompressionNone, NSTIFFCompressionCCITTFAX3, NSTIFFCompressionCCITTFAX4,
    NSTIFFCompressionLZW,  NSTIFFCompressionPackBits,  NSTIFFCompressionAdobeDeflateVOQ};

// The names of one column of the format table, row after row, null-terminated.
std::vector<const char*> gathered(const char* const (Format::*column)[4]) {
  std::vector<const char*> names;
  for (const Format& format : voq::imageio::formats())
    for (const char* name : format.*column)
      if (name) names.push_back(name);
  names.push_back(nullptr);
  return names;
}

bool canInit(NSData* data) { return NSBitmapImageRep::canInitWithData(data); }
NSArray* repsWithData(NSData* data) { return NSBitmapImageRep::imageRepsWithData(data); }

[[maybe_unused]] const bool registeredAtLoad = [] {
  NSBitmapImageRep::classObject()->addNativeClassMethods(
      {"imageRepWithData:", "imageRepsWithData:", "canInitWithData:",
       "representationOfImageRepsInArray:usingType:properties:",
       "TIFFRepresentationOfImageRepsInArray:",
       "TIFFRepresentationOfImageRepsInArray:usingCompression:factor:",
       "getTIFFCompressionTypes:count:", "localizedNameForTIFFCompressionType:"});
  static const std::vector<const char*> extensions = gathered(&Format::extensions),
                                        types = gathered(&Format::typeIdentifiers),
                                        pasteboardTypes = gathered(&Format::pasteboardTypes);
  NSImageRep::registerImageRepClass({NSBitmapImageRep::classObject(), canInit, repsWithData,
                                     extensions.data(), types.data(), pasteboardTypes.data()});
  return true;
}();

}  // namespace

bool NSBitmapImageRep::adoptDecoded(DecodedImage&& image) {
  const voq::imageio::ImageProperties& props = image.properties;
  const voq::imageio::ColorModel model = image.pixels.layout.model;
  if (!adoptPixels(std::move(image.pixels), voq::appkit::colorSpaceNameForModel(model)))
    return false;
  setSize(voq::appkit::pointSizeAtResolution(layout_.width, layout_.height, props));
  orientation_ = props.orientation;
  animation_ = std::move(image.animation);
  auto found = objc::Ref<NSMutableDictionary>::adopt(NSMutableDictionary::alloc()->init());
  voq::appkit::addDecodedProperties(props, found.get());
  if (found->count() && !properties_)
    properties_ = found.leak();
  else if (properties_)
    properties_->addEntriesFromDictionary(found.get());
  return true;
}

NSBitmapImageRep* NSBitmapImageRep::initWithData(NSData* data) {
  // Failing by nil or by an exception, the initialiser releases the receiver, and the
  // pixels with it.
  try {
    auto image = voq::imageio::decodeImage(bytesOf(data));
    if (!image) voq::appkit::setImageFailureFromDecoding();
    if (!image || !adoptDecoded(std::move(*image))) {
      if (image) voq::appkit::setImageFailureReason("the decoded pixels cannot be held");
      release();
      return nullptr;
    }
    voq::appkit::clearImageFailureReason();
  } catch (...) {
    release();
    throw;
  }
  return this;
}

NSBitmapImageRep* NSBitmapImageRep::initWithDecodedImage(DecodedImage&& image) {
  if (!adoptDecoded(std::move(image))) {
    release();
    return nullptr;
  }
  return this;
}

bool NSBitmapImageRep::canInitWithData(NSData* data) {
  return voq::imageio::formatOf(bytesOf(data)) != nullptr;
}

NSBitmapImageRep* NSBitmapImageRep::imageRepWithData(NSData* data) {
  NSBitmapImageRep* rep = alloc()->initWithData(data);
  return rep ? static_cast<NSBitmapImageRep*>(rep->autorelease()) : nullptr;
}

NSArray* NSBitmapImageRep::imageRepsWithData(NSData* data) {
  NSMutableArray* out = NSMutableArray::array();
  std::vector<DecodedImage> images = voq::imageio::decodeAllImages(bytesOf(data));
  if (images.empty()) voq::appkit::setImageFailureFromDecoding();
  for (DecodedImage& image : images) {
    auto rep = objc::Ref<NSBitmapImageRep>::adopt(alloc());
    rep->NSImageRep::init();
    if (rep->adoptDecoded(std::move(image))) out->addObject(rep.get());
  }
  if (!images.empty()) {
    if (out->count())
      voq::appkit::clearImageFailureReason();
    else
      voq::appkit::setImageFailureReason("the decoded pixels cannot be held");
  }
  return out;
}

// Encoding.

voq::imageio::ImageProperties NSBitmapImageRep::encoderProperties(NSDictionary* overrides) const {
  voq::imageio::ImageProperties p;
  const NSSize points = size();
  if (points.width > 0 && points.height > 0) {
    p.dpiX = layout_.width * 72.0 / points.width;
    p.dpiY = layout_.height * 72.0 / points.height;
  }
  voq::appkit::applyPropertyDictionary(properties_, &p);
  voq::appkit::applyPropertyDictionary(overrides, &p);
  // Read-only facts of the decoded file are not written back.
  p.frameCount.reset();
  p.currentFrame.reset();
  p.currentFrameDuration.reset();
  p.loopCount.reset();
  return p;
}

NSData* NSBitmapImageRep::representationUsingType_properties(NSBitmapImageFileType type,
                                                             NSDictionary* properties) {
  const Format* format = voq::imageio::formatWithFileType(type);
  if (!format) return refused("no image format has that file type");
  auto props = encoderProperties(properties);
  // TIFF keeps its stored compression only where it can be written; the factor means
  // nothing to it except for JPEG.
  if (type == NSBitmapImageFileTypeTIFF && props.tiffCompression &&
      !voq::imageio::canWriteTIFFCompression(layout_, *props.tiffCompression))
    props.tiffCompression = NSTIFFCompressionNone;
  // An animation writes every frame, with its durations and loop count.
  if (type == NSBitmapImageFileTypeGIF && animation_ && animation_->frameCount() > 1) {
    voq::imageio::clearEncodeFailure();
    return dataOf(voq::imageio::encodeGIFAnimation(*animation_, props));
  }
  voq::imageio::PixelBuffer view = pixelView();
  if (!view) return refused("the bitmap holds no pixels");
  return dataOf(voq::imageio::encodeImage(*format, view, props));
}

NSData* NSBitmapImageRep::TIFFRepresentation() {
  return representationUsingType_properties(NSBitmapImageFileTypeTIFF, nullptr);
}

NSData* NSBitmapImageRep::TIFFRepresentationUsingCompression_factor(NSTIFFCompression compression,
                                                                    float factor) {
  NSMutableDictionary* d = NSMutableDictionary::dictionary();
  d->setObject_forKey(NSNumber::numberWithUnsignedInteger(compression), NSImageCompressionMethod);
  d->setObject_forKey(NSNumber::numberWithFloat(factor), NSImageCompressionFactor);
  return representationUsingType_properties(NSBitmapImageFileTypeTIFF, d);
}

namespace {

// The bitmap reps of an array, in order; nil entries and other reps are left out.
std::vector<NSBitmapImageRep*> bitmapsOf(NSArray* reps) {
  std::vector<NSBitmapImageRep*> out;
  if (!reps) return out;
  for (id rep : *reps)
    if (rep && rep->isKindOfClass(NSBitmapImageRep::classObject()))
      out.push_back(static_cast<NSBitmapImageRep*>(rep));
  return out;
}

NSData* tiffOfReps(NSArray* reps, NSDictionary* overrides) {
  std::vector<NSBitmapImageRep*> bitmaps = bitmapsOf(reps);
  if (bitmaps.empty()) return refused("the image has no bitmap to write");
  std::vector<voq::imageio::PixelBuffer> views;
  std::vector<voq::imageio::TiffPage> pages;
  views.reserve(bitmaps.size());
  for (NSBitmapImageRep* rep : bitmaps) {
    views.push_back(rep->pixelView());
    if (!views.back()) return refused("a bitmap holds no pixels");
  }
  for (size_t i = 0; i < bitmaps.size(); ++i) {
    NSMutableDictionary* d = NSMutableDictionary::dictionary();
    if (overrides) d->addEntriesFromDictionary(overrides);
    voq::imageio::ImageProperties p;
    const NSSize points = bitmaps[i]->size();
    if (points.width > 0 && points.height > 0) {
      p.dpiX = bitmaps[i]->pixelLayout().width * 72.0 / points.width;
      p.dpiY = bitmaps[i]->pixelLayout().height * 72.0 / points.height;
    }
    for (NSString* key :
         {NSImageCompressionMethod, NSImageCompressionFactor, NSImageColorSyncProfileData})
      if (!d->objectForKey(key) && bitmaps[i]->valueForProperty(key))
        d->setObject_forKey(bitmaps[i]->valueForProperty(key), key);
    voq::appkit::applyPropertyDictionary(d, &p);
    if (p.tiffCompression &&
        !voq::imageio::canWriteTIFFCompression(views[i].layout, *p.tiffCompression))
      p.tiffCompression = NSTIFFCompressionNone;
    pages.push_back({&views[i], std::move(p)});
  }
  voq::imageio::clearEncodeFailure();
  return dataOf(voq::imageio::encodeTIFF(pages));
}

// The reps as the frames of an animated GIF: each with the duration it has as a frame,
// repeated as often as the first says.
NSData* gifOfReps(const std::vector<NSBitmapImageRep*>& bitmaps,
                  const voq::imageio::ImageProperties& properties) {
  std::vector<voq::imageio::PixelBuffer> views;
  std::vector<voq::imageio::GifFrame> frames;
  views.reserve(bitmaps.size());
  for (NSBitmapImageRep* rep : bitmaps) {
    views.push_back(rep->pixelView());
    if (!views.back()) return refused("a bitmap holds no pixels");
    id duration = rep->valueForProperty(NSImageCurrentFrameDuration);
    frames.push_back({&views.back(), duration && duration->isKindOfClass(NSNumber::classObject())
                                         ? static_cast<NSNumber*>(duration)->doubleValue()
                                         : 0.0});
  }
  std::optional<int> loops;
  id count = bitmaps.front()->valueForProperty(NSImageLoopCount);
  if (count && count->isKindOfClass(NSNumber::classObject()))
    loops = int(static_cast<NSNumber*>(count)->integerValue());
  voq::imageio::clearEncodeFailure();
  return dataOf(voq::imageio::encodeGIFFrames(frames, loops, properties));
}

}  // namespace

NSData* NSBitmapImageRep::representationOfImageRepsInArray_usingType_properties(
    NSArray* reps, NSBitmapImageFileType type, NSDictionary* properties) {
  if (type == NSBitmapImageFileTypeTIFF) return tiffOfReps(reps, properties);
  std::vector<NSBitmapImageRep*> bitmaps = bitmapsOf(reps);
  if (bitmaps.empty()) return refused("the image has no bitmap to write");
  if (type == NSBitmapImageFileTypeGIF && bitmaps.size() > 1)
    return gifOfReps(bitmaps, bitmaps.front()->encoderProperties(properties));
  return bitmaps.front()->representationUsingType_properties(type, properties);
}

NSData* NSBitmapImageRep::TIFFRepresentationOfImageRepsInArray(NSArray* reps) {
  return tiffOfReps(reps, nullptr);
}

NSData* NSBitmapImageRep::TIFFRepresentationOfImageRepsInArray_usingCompression_factor(
    NSArray* reps, NSTIFFCompression compression, float factor) {
  NSMutableDictionary* d = NSMutableDictionary::dictionary();
  d->setObject_forKey(NSNumber::numberWithUnsignedInteger(compression), NSImageCompressionMethod);
  d->setObject_forKey(NSNumber::numberWithFloat(factor), NSImageCompressionFactor);
  return tiffOfReps(reps, d);
}

bool NSBitmapImageRep::canBeCompressedUsing(NSTIFFCompression compression) const {
  return voq::imageio::canWriteTIFFCompression(layout_, compression);
}

void NSBitmapImageRep::getTIFFCompressionTypes_count(const NSTIFFCompression** list,
                                                     NSInteger* count) {
  if (list) *list = kWritableCompressions;
  if (count) *count = NSInteger(std::size(kWritableCompressions));
}

NSString* NSBitmapImageRep::localizedNameForTIFFCompressionType(NSTIFFCompression compression) {
  const char* name = nullptr;
  switch (compression) {
    case NSTIFFCompressionNone:
      name = "None";
      break;
    case NSTIFFCompressionCCITTFAX3:
      name = "CCITT Group 3 Fax";
      break;
    case NSTIFFCompressionCCITTFAX4:
      name = "CCITT Group 4 Fax";
      break;
    case NSTIFFCompressionLZW:
      name = "LZW";
      break;
    case NSTIFFCompressionJPEG:
      name = "JPEG";
      break;
    case NSTIFFCompressionNEXT:
      name = "NeXT";
      break;
    case NSTIFFCompressionPackBits:
      name = "PackBits";
      break;
    case NSTIFFCompressionOldJPEG:
      name = "Old JPEG";
      break;
    default:
      if (compression == NSTIFFCompressionAdobeDeflateVOQ) name = "Deflate";
  }
  return name ? NSString::stringWithUTF8String(name) : nullptr;
}

void NSBitmapImageRep::getCompression_factor(NSTIFFCompression* compression, float* factor) const {
  id c = valueForProperty(NSImageCompressionMethod), f = valueForProperty(NSImageCompressionFactor);
  if (compression)
    *compression =
        c ? static_cast<NSTIFFCompression>(static_cast<NSNumber*>(c)->unsignedIntegerValue())
          : NSTIFFCompressionNone;
  if (factor) *factor = f ? static_cast<NSNumber*>(f)->floatValue() : 0.0f;
}

void NSBitmapImageRep::setCompression_factor(NSTIFFCompression compression, float factor) {
  setProperty_withValue(NSImageCompressionMethod, NSNumber::numberWithUnsignedInteger(compression));
  setProperty_withValue(NSImageCompressionFactor, NSNumber::numberWithFloat(factor));
}

// Properties.

id NSBitmapImageRep::valueForProperty(NSString* key) const {
  return key && properties_ ? properties_->objectForKey(key) : nullptr;
}

void NSBitmapImageRep::setProperty_withValue(NSString* key, id value) {
  if (!key) return;
  if (!value) {
    if (properties_) properties_->removeObjectForKey(key);
    return;
  }
  // Made on first use, so that a bitmap without properties holds no other objects.
  if (!properties_) properties_ = NSMutableDictionary::alloc()->init();
  if (key->isEqualToString(NSImageCurrentFrame) && animation_) {
    // Shows the frame, when it is one: its pixels go into the bitmap.
    if (!value->isKindOfClass(NSNumber::classObject())) return;
    NSInteger frame = static_cast<NSNumber*>(value)->integerValue();
    if (frame < 0 || frame >= animation_->frameCount()) return;
    voq::imageio::PixelBuffer view = pixelView();
    if (!view || view.layout.totalBytes() != animation_->layout().totalBytes() ||
        !animation_->renderFrame(int(frame), &view))
      return;
    properties_->setObject_forKey(NSNumber::numberWithInteger(frame), NSImageCurrentFrame);
    properties_->setObject_forKey(
        NSNumber::numberWithFloat(float(animation_->frameDuration(int(frame)))),
        NSImageCurrentFrameDuration);
    return;
  }
  properties_->setObject_forKey(value, key);
}
