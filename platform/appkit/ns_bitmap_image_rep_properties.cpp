// The property dictionary of NSBitmapImageRep and the codecs' ImageProperties.
#include <cmath>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_bitmap_image_rep_support.h"
#include "corefoundation/cf_string.h"
#include "foundation/ns_array.h"
#include "foundation/ns_data.h"
#include "foundation/ns_dictionary.h"
#include "foundation/ns_number.h"
#include "foundation/ns_string.h"

NSString* const NSImageCompressionMethod = CFSTR("NSImageCompressionMethod");
NSString* const NSImageCompressionFactor = CFSTR("NSImageCompressionFactor");
NSString* const NSImageDitherTransparency = CFSTR("NSImageDitherTransparency");
NSString* const NSImageRGBColorTable = CFSTR("NSImageRGBColorTable");
NSString* const NSImageInterlaced = CFSTR("NSImageInterlaced");
NSString* const NSImageColorSyncProfileData = CFSTR("NSImageColorSyncProfileData");
NSString* const NSImageFrameCount = CFSTR("NSImageFrameCount");
NSString* const NSImageCurrentFrame = CFSTR("NSImageCurrentFrame");
NSString* const NSImageCurrentFrameDuration = CFSTR("NSImageCurrentFrameDuration");
NSString* const NSImageLoopCount = CFSTR("NSImageLoopCount");
NSString* const NSImageGamma = CFSTR("NSImageGamma");
NSString* const NSImageProgressive = CFSTR("NSImageProgressive");
NSString* const NSImageEXIFData = CFSTR("NSImageEXIFData");

namespace voq::appkit {
namespace {

using imageio::ExifDictionary;
using imageio::ExifValue;

// nil for a value that has no object (text that is not UTF-8): metadata never stops
// an image from loading, so such a value is left out.
id exifObject(const ExifValue& v) {
  if (auto* i = std::get_if<int64_t>(&v.value)) return NSNumber::numberWithLongLong(*i);
  if (auto* d = std::get_if<double>(&v.value)) return NSNumber::numberWithDouble(*d);
  if (auto* s = std::get_if<std::string>(&v.value))
    return NSString::stringWithUTF8String(s->c_str());
  NSMutableArray* list = NSMutableArray::array();
  for (const ExifValue& e : std::get<std::vector<ExifValue>>(v.value))
    if (id item = exifObject(e)) list->addObject(item);
  return list;
}

NSDictionary* exifDictionary(const ExifDictionary& exif) {
  NSMutableDictionary* d = NSMutableDictionary::dictionary();
  for (const auto& [key, value] : exif) {
    id object = exifObject(value);
    NSString* name = NSString::stringWithUTF8String(key.c_str());
    if (object && name) d->setObject_forKey(object, name);
  }
  return d;
}

// Built in place: gcc 12 warns about moving a temporary of this variant.
template <class T>
std::optional<ExifValue> holding(T value) {
  std::optional<ExifValue> out(std::in_place);
  out->value.template emplace<T>(std::move(value));
  return out;
}

std::optional<ExifValue> exifValue(id object) {
  if (!object) return std::nullopt;
  if (object->isKindOfClass(NSNumber::classObject())) {
    auto* n = static_cast<NSNumber*>(object);
    const char t = n->objCType()[0];
    if (t == 'f' || t == 'd') return holding(n->doubleValue());
    return holding(static_cast<int64_t>(n->longLongValue()));
  }
  if (object->isKindOfClass(NSString::classObject()))
    return holding(std::string(static_cast<NSString*>(object)->UTF8String()));
  if (object->isKindOfClass(NSArray::classObject())) {
    std::vector<ExifValue> list;
    for (id item : *static_cast<NSArray*>(object))
      if (auto v = exifValue(item)) list.push_back(std::move(*v));
    return holding(std::move(list));
  }
  return std::nullopt;
}

ExifDictionary exifFromDictionary(NSDictionary* d) {
  ExifDictionary out;
  for (id key : *d->allKeys()) {
    if (!key->isKindOfClass(NSString::classObject())) continue;
    if (auto v = exifValue(d->objectForKey(key)))
      out.emplace_back(static_cast<NSString*>(key)->UTF8String(), std::move(*v));
  }
  return out;
}

NSData* dataOf(const std::vector<uint8_t>& bytes) {
  return NSData::dataWithBytes_length(bytes.data(), bytes.size());
}

NSNumber* numberFor(NSDictionary* d, NSString* key) {
  id v = d->objectForKey(key);
  return v && v->isKindOfClass(NSNumber::classObject()) ? static_cast<NSNumber*>(v) : nullptr;
}

NSData* dataFor(NSDictionary* d, NSString* key) {
  id v = d->objectForKey(key);
  return v && v->isKindOfClass(NSData::classObject()) ? static_cast<NSData*>(v) : nullptr;
}

}  // namespace

// Only the TIFF decoder reports a compression and only the JPEG decoder a factor.
NSSize pointSizeAtResolution(uint32_t w, uint32_t h, const imageio::ImageProperties& p) {
  const double dpiX = p.dpiX > 0 ? p.dpiX : 72, dpiY = p.dpiY > 0 ? p.dpiY : 72;
  return NSMakeSize(float(w * 72.0 / dpiX), float(h * 72.0 / dpiY));
}

void addDecodedProperties(const imageio::ImageProperties& p, NSMutableDictionary* dict) {
  if (p.tiffCompression)
    dict->setObject_forKey(NSNumber::numberWithInteger(NSInteger(*p.tiffCompression)),
                           NSImageCompressionMethod);
  if (p.compressionFactor)
    dict->setObject_forKey(NSNumber::numberWithFloat(float(*p.compressionFactor)),
                           NSImageCompressionFactor);
  if (p.progressive)
    dict->setObject_forKey(NSNumber::numberWithBool(*p.progressive), NSImageProgressive);
  if (p.gamma) dict->setObject_forKey(NSNumber::numberWithFloat(float(*p.gamma)), NSImageGamma);
  if (p.interlaced)
    dict->setObject_forKey(NSNumber::numberWithBool(*p.interlaced), NSImageInterlaced);
  if (!p.iccProfile.empty())
    dict->setObject_forKey(dataOf(p.iccProfile), NSImageColorSyncProfileData);
  if (p.exif) dict->setObject_forKey(exifDictionary(*p.exif), NSImageEXIFData);
  if (p.frameCount)
    dict->setObject_forKey(NSNumber::numberWithInteger(*p.frameCount), NSImageFrameCount);
  if (p.currentFrame)
    dict->setObject_forKey(NSNumber::numberWithInteger(*p.currentFrame), NSImageCurrentFrame);
  if (p.currentFrameDuration)
    dict->setObject_forKey(NSNumber::numberWithFloat(float(*p.currentFrameDuration)),
                           NSImageCurrentFrameDuration);
  if (p.loopCount)
    dict->setObject_forKey(NSNumber::numberWithInteger(*p.loopCount), NSImageLoopCount);
  if (!p.rgbColorTable.empty())
    dict->setObject_forKey(dataOf(p.rgbColorTable), NSImageRGBColorTable);
}

void applyPropertyDictionary(NSDictionary* d, imageio::ImageProperties* p) {
  if (!d) return;
  if (NSNumber* n = numberFor(d, NSImageCompressionMethod))
    p->tiffCompression = uint32_t(n->unsignedIntValue());
  if (NSNumber* n = numberFor(d, NSImageCompressionFactor)) {
    double f = n->doubleValue();
    if (std::isfinite(f)) p->compressionFactor = f;
  }
  if (NSNumber* n = numberFor(d, NSImageProgressive)) p->progressive = n->boolValue();
  if (NSNumber* n = numberFor(d, NSImageInterlaced)) p->interlaced = n->boolValue();
  if (NSNumber* n = numberFor(d, NSImageGamma)) {
    double g = n->doubleValue();
    if (std::isfinite(g) && g > 0) p->gamma = g;
  }
  if (NSNumber* n = numberFor(d, NSImageDitherTransparency)) p->ditherTransparency = n->boolValue();
  if (NSData* table = dataFor(d, NSImageRGBColorTable)) {
    auto* b = static_cast<const uint8_t*>(table->bytes());
    p->rgbColorTable.assign(b, b + table->length() / 3 * 3);
  }
  if (NSData* icc = dataFor(d, NSImageColorSyncProfileData)) {
    auto* b = static_cast<const uint8_t*>(icc->bytes());
    p->iccProfile.assign(b, b + icc->length());
  }
  id exif = d->objectForKey(NSImageEXIFData);
  if (exif && exif->isKindOfClass(NSDictionary::classObject()))
    p->exif = exifFromDictionary(static_cast<NSDictionary*>(exif));
}

}  // namespace voq::appkit
