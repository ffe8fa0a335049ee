#include "appkit/ns_image.h"

#include <algorithm>
#include <cstdio>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_color.h"
#include "appkit/ns_graphics_context.h"
#include "appkit/ns_image_deferred_jpeg.h"
#include "appkit/ns_image_failure.h"
#include "appkit/ns_image_focus.h"
#include "appkit/ns_image_named.h"
#include "appkit/ns_image_orientation.h"
#include "appkit/ns_image_rep.h"
#include "corefoundation/cf_string.h"
#include "foundation/ns_array.h"
#include "foundation/ns_data.h"
#include "foundation/ns_string.h"
#include "foundation/ns_url.h"
#include "imageio/formats.h"
#include "objc/autorelease_pool.h"

NSString* const NSImageCacheException = CFSTR("NSImageCacheException");

VOQ_DEFINE_CLASS(NSImage, NSObject, "init",
                 "initWithSize:", "initWithData:", "initWithDataIgnoringOrientation:",
                 "initWithContentsOfFile:", "initWithContentsOfURL:", "initWithCGImage:size:",
                 "initWithIconRef:", "initWithPasteboard:", "name", "setName:", "size",
                 "setSize:", "representations", "addRepresentation:", "addRepresentations:",
                 "removeRepresentation:", "bestRepresentationForRect:context:hints:", "isValid",
                 "isFlipped", "setFlipped:", "cacheMode", "setCacheMode:", "isTemplate",
                 "setTemplate:", "cacheDepthMatchesImageDepth",
                 "setCacheDepthMatchesImageDepth:", "usesEPSOnResolutionMismatch",
                 "setUsesEPSOnResolutionMismatch:", "prefersColorMatch",
                 "setPrefersColorMatch:", "isCachedSeparately",
                 "setCachedSeparately:", "isDataRetained",
                 "setDataRetained:", "matchesOnMultipleResolution",
                 "setMatchesOnMultipleResolution:", "scalesWhenResized",
                 "setScalesWhenResized:", "backgroundColor",
                 "setBackgroundColor:", "accessibilityDescription",
                 "setAccessibilityDescription:", "recache", "cancelIncrementalLoad",
                 "TIFFRepresentation", "TIFFRepresentationUsingCompression:factor:", "lockFocus",
                 "lockFocusFlipped:", "unlockFocus", "drawInRect:fromRect:operation:fraction:",
                 "drawInRect:", "drawAtPoint:fromRect:operation:fraction:",
                 "compositeToPoint:operation:", "compositeToPoint:operation:fraction:",
                 "dissolveToPoint:fraction:", "CGImageForProposedRect:context:hints:", "copy")

namespace {

[[maybe_unused]] const bool kClassMethods = [] {
  NSImage::classObject()->addNativeClassMethods(
      {"imageNamed:", "canInitWithPasteboard:", "imageFileTypes", "imageUnfilteredFileTypes",
       "imageTypes", "imageUnfilteredTypes", "imagePasteboardTypes",
       "imageUnfilteredPasteboardTypes"});
  return true;
}();

// Every image of the data becomes a representation, except that the frames of an
// animation (GIF, WebP) stay together in one (selected through NSImageCurrentFrame).
NSArray* representationsOfData(NSData* data) {
  const voq::imageio::Format* format =
      voq::imageio::formatOf({static_cast<const uint8_t*>(data->bytes()), size_t(data->length())});
  if (!format || !format->animated) return NSImageRep::imageRepsWithData(data);
  // The bitmap of the first frame keeps the animation, so that NSImageCurrentFrame
  // can show the others.
  NSImageRep* rep = NSBitmapImageRep::imageRepWithData(data);
  return rep ? NSArray::arrayWithObject(rep) : nullptr;
}

void replaceString(NSString** slot, NSString* value) {
  NSString* copied = value ? static_cast<NSString*>(value->copy()) : nullptr;
  if (*slot) (*slot)->release();
  *slot = copied;
}

}  // namespace

NSImage::NSImage() = default;

NSImage::~NSImage() {
  // Focus left locked: the context this image made current must not outlive it.
  while (!focus_.empty()) unlockFocus();
  if (name_) voq::appkit::unregisterImageName(this, name_);
  if (name_) name_->release();
  if (accessibilityDescription_) accessibilityDescription_->release();
}

NSImage* NSImage::init() { return this; }

NSImage* NSImage::initWithSize(NSSize size) {
  size_ = size;
  return this;
}

NSImage* NSImage::initWithData(NSData* data) { return initWithDecodedData(data, true); }

NSImage* NSImage::initWithDataIgnoringOrientation(NSData* data) {
  return initWithDecodedData(data, false);
}

NSImage* NSImage::initWithDecodedData(NSData* data, bool applyOrientation) {
  // Failing by nil or by an exception, the initialiser releases the receiver.
  try {
    objc::AutoreleasePool pool;
    voq::appkit::clearImageFailureReason();
    if (data) deferred_ = voq::appkit::DeferredJpeg::of(data, applyOrientation);
    if (deferred_) {
      deferredOrientation_ = applyOrientation;
      return this;
    }
    if (!data || !addDecodedRepresentations(data, applyOrientation)) {
      // The bitmap's decoders said why; other representations do not.
      if (voq::appkit::imageFailureReason().empty())
        voq::appkit::setImageFailureReason(!data ? "no data"
                                           : NSImageRep::canInitWithData(data)
                                               ? "the data cannot be read"
                                               : "not an image of a known format");
      release();
      return nullptr;
    }
  } catch (...) {
    release();
    throw;
  }
  return this;
}

bool NSImage::addDecodedRepresentations(NSData* data, bool applyOrientation) const {
  NSArray* reps = representationsOfData(data);
  if (!reps || reps->count() == 0) return false;
  for (id object : *reps) {
    auto* rep = static_cast<NSImageRep*>(object);
    if (applyOrientation && rep->isKindOfClass(NSBitmapImageRep::classObject())) {
      auto* bitmap = static_cast<NSBitmapImageRep*>(rep);
      rep = voq::appkit::bitmapImageRepApplyingOrientation(bitmap, bitmap->fileOrientation());
      if (!rep) {
        voq::appkit::setImageFailureReason("the pixels cannot be turned as the file says");
        return false;
      }
    }
    const bool held = std::any_of(reps_.begin(), reps_.end(),
                                  [rep](const objc::Ref<NSImageRep>& r) { return r.get() == rep; });
    if (!held) reps_.push_back(objc::Ref<NSImageRep>::retain(rep));
  }
  return true;
}

void NSImage::decodeDeferred() const {
  if (!deferred_) return;
  std::call_once(deferredOnce_, [this] {
    // Only memory running out can fail here (the file passed as far as decoding can
    // fail); the image then has no representation, as one whose pixels were dropped.
    objc::AutoreleasePool pool;
    if (!addDecodedRepresentations(deferred_->data(), deferredOrientation_)) reps_.clear();
    deferredDecoded_.store(true, std::memory_order_release);
  });
}

NSImage* NSImage::initWithContentsOfFile(NSString* path) {
  objc::AutoreleasePool pool;
  NSData* data = path ? NSData::dataWithContentsOfFile(path) : nullptr;
  if (!data) {
    voq::appkit::setImageFailureReason("the file cannot be read");
    release();
    return nullptr;
  }
  return initWithData(data);
}

NSImage* NSImage::initWithContentsOfURL(NSURL* url) {
  objc::AutoreleasePool pool;
  if (url && url->isFileURL()) return initWithContentsOfFile(url->path());
  // http and https are fetched; every other scheme gives null there.
  NSData* data = url ? NSData::dataWithContentsOfURL(url) : nullptr;
  if (!data) {
    voq::appkit::setImageFailureReason("the URL cannot be read");
    release();
    return nullptr;
  }
  return initWithData(data);
}

NSImage* NSImage::initWithCGImage_size(CGImageRef image, NSSize size) {
  NSBitmapImageRep* rep = image ? NSBitmapImageRep::alloc()->initWithCGImage(image) : nullptr;
  if (!rep) {
    release();
    return nullptr;
  }
  if (size.width == 0 && size.height == 0)
    size = NSMakeSize(float(CGImageGetWidth(image)), float(CGImageGetHeight(image)));
  rep->setSize(size);
  size_ = size;
  reps_.push_back(objc::Ref<NSImageRep>::adopt(rep));
  return this;
}

NSSize NSImage::size() const {
  if (size_.width != 0 || size_.height != 0) return size_;
  if (awaitsDecoding()) return deferred_->size();
  if (reps_.empty()) return size_;
  return reps_.front()->size();
}

void NSImage::setSize(NSSize size) { size_ = size; }

NSArray* NSImage::representations() const {
  decodeDeferred();
  NSMutableArray* array = NSMutableArray::arrayWithCapacity(reps_.size());
  for (const auto& rep : reps_) array->addObject(rep.get());
  return array;
}

void NSImage::addRepresentation(NSImageRep* rep) {
  if (!rep) return;
  decodeDeferred();
  for (const auto& held : reps_)
    if (held.get() == rep) return;
  reps_.push_back(objc::Ref<NSImageRep>::retain(rep));
}

void NSImage::addRepresentations(NSArray* reps) {
  if (!reps) return;
  for (id rep : *reps) addRepresentation(static_cast<NSImageRep*>(rep));
}

void NSImage::removeRepresentation(NSImageRep* rep) {
  decodeDeferred();
  std::erase_if(reps_, [rep](const objc::Ref<NSImageRep>& held) { return held.get() == rep; });
}

BOOL NSImage::isValid() const {
  if (awaitsDecoding()) return YES;  // its headers passed, and give it a size
  for (const auto& rep : reps_) {
    const NSSize s = rep->size();
    if ((rep->pixelsWide() > 0 && rep->pixelsHigh() > 0) || (s.width > 0 && s.height > 0))
      return YES;
  }
  if (!reps_.empty()) return NO;
  const NSSize s = size();
  return s.width > 0 && s.height > 0;
}

BOOL NSImage::setName(NSString* name) {
  if (name && name->length() == 0) name = nullptr;
  if (name && name_ && name->isEqualToString(name_)) return YES;
  if (name && !voq::appkit::registerImageName(this, name)) return NO;
  if (name_) voq::appkit::unregisterImageName(this, name_);
  replaceString(&name_, name);
  return YES;
}

NSImage* NSImage::imageNamed(NSString* name) { return voq::appkit::imageForName(name); }

NSColor* NSImage::backgroundColor() const {
  return backgroundColor_ ? backgroundColor_.get() : NSColor::clearColor();
}

void NSImage::setBackgroundColor(NSColor* color) {
  backgroundColor_ = objc::Ref<NSColor>::retain(color);
}

void NSImage::setAccessibilityDescription(NSString* description) {
  replaceString(&accessibilityDescription_, description);
}

id NSImage::copy() {
  NSImage* image = NSImage::alloc()->init();
  image->size_ = size_;
  if (awaitsDecoding()) {
    image->deferred_ = deferred_;
    image->deferredOrientation_ = deferredOrientation_;
  } else {
    decodeDeferred();
    for (const auto& rep : reps_)
      image->reps_.push_back(objc::Ref<NSImageRep>::adopt(static_cast<NSImageRep*>(rep->copy())));
  }
  image->backgroundColor_ = backgroundColor_;
  image->setAccessibilityDescription(accessibilityDescription_);
  image->cacheMode_ = cacheMode_;
  image->flipped_ = flipped_;
  image->template_ = template_;
  image->cacheDepthMatchesImageDepth_ = cacheDepthMatchesImageDepth_;
  image->usesEPSOnResolutionMismatch_ = usesEPSOnResolutionMismatch_;
  image->prefersColorMatch_ = prefersColorMatch_;
  image->cachedSeparately_ = cachedSeparately_;
  image->dataRetained_ = dataRetained_;
  image->matchesOnMultipleResolution_ = matchesOnMultipleResolution_;
  image->scalesWhenResized_ = scalesWhenResized_;
  return image;
}

std::string NSImage::descriptionText() const {
  decodeDeferred();
  const NSSize s = size();
  char head[96];
  std::snprintf(head, sizeof head, "<NSImage %p", static_cast<const void*>(this));
  std::string text = head;
  if (name_) text += " Name=" + name_->utf8();
  char tail[96];
  std::snprintf(tail, sizeof tail, " Size={%g, %g} RepCount=%zu>", double(s.width),
                double(s.height), reps_.size());
  return text + tail;
}
