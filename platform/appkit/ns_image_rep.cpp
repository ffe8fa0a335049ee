#include "appkit/ns_image_rep.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "foundation/ns_array.h"
#include "foundation/ns_data.h"
#include "foundation/ns_string.h"

VOQ_DEFINE_CLASS(NSImageRep, NSObject, "init", "size", "setSize:", "pixelsWide",
                 "setPixelsWide:", "pixelsHigh", "setPixelsHigh:", "bitsPerSample",
                 "setBitsPerSample:", "colorSpaceName", "setColorSpaceName:", "hasAlpha",
                 "setAlpha:", "isOpaque", "setOpaque:", "draw", "drawAtPoint:", "drawInRect:",
                 "drawInRect:fromRect:operation:fraction:respectFlipped:hints:", "copy",
                 "copyWithZone:")

namespace {

struct Registry {
  std::mutex lock;
  std::vector<NSImageRep::ClassEntry> entries;
};

Registry& registry() {
  static Registry* r = new Registry;  // lives as long as the classes it names
  return *r;
}

std::vector<NSImageRep::ClassEntry> entries() {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  return r.entries;
}

[[maybe_unused]] const bool classMethodsAtLoad = [] {
  NSImageRep::classObject()->addNativeClassMethods(
      {"registerImageRepClass:", "unregisterImageRepClass:", "imageRepClassForData:",
       "imageRepClassForFileType:", "canInitWithData:", "imageRepWithData:", "imageRepsWithData:",
       "imageUnfilteredFileTypes", "imageFileTypes", "imageUnfilteredTypes", "imageTypes",
       "imageUnfilteredPasteboardTypes", "imagePasteboardTypes", "canInitWithPasteboard:"});
  return true;
}();

}  // namespace

NSImageRep* NSImageRep::init() { return this; }

NSImageRep::~NSImageRep() {
  if (colorSpaceName_) colorSpaceName_->release();
}

NSString* NSImageRep::colorSpaceName() const { return colorSpaceName_; }

void NSImageRep::setColorSpaceName(NSString* name) {
  NSString* copied = name ? static_cast<NSString*>(name->copy()) : nullptr;
  if (colorSpaceName_) colorSpaceName_->release();
  colorSpaceName_ = copied;
}

void NSImageRep::copyDescriptionFrom(const NSImageRep& other) {
  size_ = other.size_;
  pixelsWide_ = other.pixelsWide_;
  pixelsHigh_ = other.pixelsHigh_;
  bitsPerSample_ = other.bitsPerSample_;
  setColorSpaceName(other.colorSpaceName_);
  hasAlpha_ = other.hasAlpha_;
  opaque_ = other.opaque_;
}

id NSImageRep::copy() {
  NSImageRep* rep = objc::makeWithClass<NSImageRep>(class_());
  rep->copyDescriptionFrom(*this);
  return rep;
}

bool NSImageRep::draw() { return false; }  // a bare NSImageRep has nothing to draw

bool NSImageRep::drawAtPoint(NSPoint point) {
  return drawInRect_fromRect_operation_fraction_respectFlipped_hints(
      {point, size_}, NSZeroRect, NSCompositingOperationSourceOver, 1, false, nullptr);
}

bool NSImageRep::drawInRect(NSRect rect) {
  return drawInRect_fromRect_operation_fraction_respectFlipped_hints(
      rect, NSZeroRect, NSCompositingOperationSourceOver, 1, false, nullptr);
}

bool NSImageRep::drawInRect_fromRect_operation_fraction_respectFlipped_hints(NSRect, NSRect,
                                                                             NSCompositingOperation,
                                                                             CGFloat, bool,
                                                                             NSDictionary*) {
  return draw();
}

void NSImageRep::registerImageRepClass(const ClassEntry& entry) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  auto same = [&](const ClassEntry& e) { return e.cls == entry.cls; };
  r.entries.erase(std::remove_if(r.entries.begin(), r.entries.end(), same), r.entries.end());
  r.entries.push_back(entry);
}

void NSImageRep::unregisterImageRepClass(Class cls) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  r.entries.erase(std::remove_if(r.entries.begin(), r.entries.end(),
                                 [&](const ClassEntry& e) { return e.cls == cls; }),
                  r.entries.end());
}

std::vector<Class> NSImageRep::registeredImageRepClasses() {
  std::vector<Class> out;
  for (const ClassEntry& e : entries()) out.push_back(e.cls);
  return out;
}

Class NSImageRep::imageRepClassForData(NSData* data) {
  if (!data) return nullptr;
  for (const ClassEntry& e : entries())
    if (e.canInitWithData && e.canInitWithData(data)) return e.cls;
  return nullptr;
}

Class NSImageRep::imageRepClassForFileType(NSString* type) {
  if (!type) return nullptr;
  NSString* lower = type->lowercaseString();
  for (const ClassEntry& e : entries())
    for (const char* const* t = e.fileTypes; t && *t; ++t)
      if (lower->isEqualToString(NSString::stringWithUTF8String(*t))) return e.cls;
  return nullptr;
}

bool NSImageRep::canInitWithData(NSData* data) { return imageRepClassForData(data) != nullptr; }

NSArray* NSImageRep::imageRepsWithData(NSData* data) {
  if (data)
    for (const ClassEntry& e : entries())
      if (e.canInitWithData && e.canInitWithData(data) && e.imageRepsWithData)
        return e.imageRepsWithData(data);
  return NSArray::array();
}

NSImageRep* NSImageRep::imageRepWithData(NSData* data) {
  NSArray* reps = imageRepsWithData(data);
  return static_cast<NSImageRep*>(reps->firstObject());
}

namespace {

NSArray* collect(const char* const* NSImageRep::ClassEntry::*list) {
  NSMutableArray* out = NSMutableArray::array();
  for (const NSImageRep::ClassEntry& e : entries())
    for (const char* const* t = e.*list; t && *t; ++t) {
      NSString* s = NSString::stringWithUTF8String(*t);
      if (!out->containsObject(s)) out->addObject(s);
    }
  return out;
}

}  // namespace

NSArray* NSImageRep::imageUnfilteredFileTypes() { return collect(&ClassEntry::fileTypes); }
NSArray* NSImageRep::imageFileTypes() { return imageUnfilteredFileTypes(); }
NSArray* NSImageRep::imageUnfilteredTypes() { return collect(&ClassEntry::types); }
NSArray* NSImageRep::imageTypes() { return imageUnfilteredTypes(); }
NSArray* NSImageRep::imageUnfilteredPasteboardTypes() {
  return collect(&ClassEntry::pasteboardTypes);
}
NSArray* NSImageRep::imagePasteboardTypes() { return imageUnfilteredPasteboardTypes(); }

bool NSImageRep::canInitWithPasteboard(id) { return false; }  // the pasteboard asks by data

std::string NSImageRep::descriptionText() const {
  std::string s = std::string("<") + className() + " " + std::to_string(pixelsWide_) + "x" +
                  std::to_string(pixelsHigh_) + " " + std::to_string(size_.width) + "x" +
                  std::to_string(size_.height) + " points";
  if (colorSpaceName_) s += std::string(" ") + colorSpaceName_->UTF8String();
  return s + ">";
}
