#include "bridge/cf_object_wrappers.h"

#include <cstring>

#include "corefoundation/cf_array.h"
#include "corefoundation/cf_bundle.h"
#include "corefoundation/cf_data.h"
#include "corefoundation/cf_dictionary.h"
#include "corefoundation/cf_number.h"
#include "corefoundation/cf_string.h"
#include "corefoundation/cf_url.h"
#include "coregraphics/cg_image.h"
#include "foundation/ns_date.h"
#include "foundation/ns_time_zone.h"
#include "frame/companion.h"
#include "frame/rb/host_refs.h"
#include "frame/rb/rb_entry_points.h"
#include "frame/wrapper_data.h"

// Type-ID functions that not every system has: null where the platform lacks them,
// and their rows are skipped.
VOQ_EXPORT CFTypeID CFCharacterSetGetTypeID() __attribute__((weak));
VOQ_EXPORT CFTypeID CFSetGetTypeID() __attribute__((weak));
VOQ_EXPORT CFTypeID CFBagGetTypeID() __attribute__((weak));
VOQ_EXPORT CFTypeID CFUUIDGetTypeID() __attribute__((weak));
VOQ_EXPORT CFTypeID CFAttributedStringGetTypeID() __attribute__((weak));
VOQ_EXPORT CFTypeID CFErrorGetTypeID() __attribute__((weak));
VOQ_EXPORT CFTypeID CTFontGetTypeID() __attribute__((weak));
VOQ_EXPORT CFTypeID CTFontCollectionGetTypeID() __attribute__((weak));
VOQ_EXPORT CFTypeID CTFrameGetTypeID() __attribute__((weak));
VOQ_EXPORT CFTypeID CTFramesetterGetTypeID() __attribute__((weak));
VOQ_EXPORT CFTypeID CTGlyphInfoGetTypeID() __attribute__((weak));
VOQ_EXPORT CFTypeID CTLineGetTypeID() __attribute__((weak));
VOQ_EXPORT CFTypeID CTParagraphStyleGetTypeID() __attribute__((weak));
VOQ_EXPORT CFTypeID CTRunGetTypeID() __attribute__((weak));
VOQ_EXPORT CFTypeID CTTypesetterGetTypeID() __attribute__((weak));
VOQ_EXPORT CFTypeID CTRunDelegateGetTypeID() __attribute__((weak));

namespace voq {

namespace {

struct CFWrapperClass {
  CFTypeID (*typeID)();
  const char* hostClass;
};

// Tried in this order; the first type that matches names the host class.
const CFWrapperClass kCFWrapperClasses[] = {
    {CFURLGetTypeID, "CFURLVOQ"},
    {CFDictionaryGetTypeID, "CFDictionaryVOQ"},
    {CFStringGetTypeID, "CFStringVOQ"},
    {CFNumberGetTypeID, "CFNumberVOQ"},
    {CFArrayGetTypeID, "CFArrayVOQ"},
    {CFBooleanGetTypeID, "CFBooleanVOQ"},
    {CFDataGetTypeID, "CFBinaryDataVOQ"},
    {CFCharacterSetGetTypeID, "CFCharacterSetVOQ"},
    {CFBundleGetTypeID, "CFBundleVOQ"},
    {CFSetGetTypeID, "CFSetVOQ"},
    {CFBagGetTypeID, "CFBagVOQ"},
    {CFUUIDGetTypeID, "CFUUIDVOQ"},
    {CFTimeZoneGetTypeID, "CFTimeZoneVOQ"},
    {CFDateGetTypeID, "CFDateVOQ"},
    {CFAttributedStringGetTypeID, "CFAttributedStringVOQ"},
    {CFErrorGetTypeID, "CFErrorVOQ"},
    {CTFontGetTypeID, "CTFontVOQ"},
    {CTFontCollectionGetTypeID, "CTFontCollectionVOQ"},
    {CTFrameGetTypeID, "CTFrameVOQ"},
    {CTFramesetterGetTypeID, "CTFramesetterVOQ"},
    {CTGlyphInfoGetTypeID, "CTGlyphInfoVOQ"},
    {CTLineGetTypeID, "CTLineVOQ"},
    {CTParagraphStyleGetTypeID, "CTParagraphStyleVOQ"},
    {CTRunGetTypeID, "CTRunVOQ"},
    {CTTypesetterGetTypeID, "CTTypesetterVOQ"},
    {CTRunDelegateGetTypeID, "CTRunDelegateVOQ"},
};

const char* hostClassForType(CFTypeID type) {
  for (const CFWrapperClass& row : kCFWrapperClasses) {
    if (row.typeID && row.typeID() == type) return row.hostClass;
  }
  return kCFObjectVOQ;
}

// Word 2 holds the tag as a 32-bit value at the start of the word.
uint32_t tagOf(const RBWord* words) {
  uint32_t tag;
  std::memcpy(&tag, &words[2], sizeof tag);
  return tag;
}

void writeTag(RBWord* words) { std::memcpy(&words[2], &kRBCFTag, sizeof kRBCFTag); }

}  // namespace

REALobject NewCFObjectVOQ(CFTypeRef reference) {
  if (!reference) return nullptr;
  ObjectRef wrapper(REALnewInstance(hostClassForType(CFGetTypeID(reference))));
  if (!wrapper) wrapper = ObjectRef(REALnewInstance(kCFObjectVOQ));
  RBWord* words = WrapperWords(wrapper.get());
  if (!words || tagOf(words) != kRBCFTag) return nullptr;
  words[0] = reinterpret_cast<RBWord>(CFRetain(reference));
  return wrapper.release();
}

REALobject NewCGImageVOQ(CGImage* image) {
  if (!image) return nullptr;
  ObjectRef wrapper(REALnewInstance(kCGImageVOQ));
  RBWord* words = WrapperWords(wrapper.get());
  if (!words) return nullptr;
  words[0] = reinterpret_cast<RBWord>(CGImageRetain(image));
  writeTag(words);
  return wrapper.release();
}

bool IsCGImageVOQ(REALobject object) {
  if (!object) return false;
  REALclassRef cgImageClass = REALGetClassRef(kCGImageVOQ);
  return cgImageClass && REALObjectIsA(object, cgImageClass);
}

CFTypeRef GetCFTypeRef(REALobject object) { return WrappedObject(object); }
CGImage* GetCGImageRef(REALobject object) { return static_cast<CGImage*>(WrappedObject(object)); }
CGColorSpace* GetCGColorSpaceRef(REALobject object) {
  return static_cast<CGColorSpace*>(WrappedObject(object));
}
CGColor* GetCGColorRef(REALobject object) { return static_cast<CGColor*>(WrappedObject(object)); }
CGContext* GetCGContextRef(REALobject object) {
  return static_cast<CGContext*>(WrappedObject(object));
}
CGFont* GetCGFontRef(REALobject object) { return static_cast<CGFont*>(WrappedObject(object)); }
CGLayer* GetCGLayerRef(REALobject object) { return static_cast<CGLayer*>(WrappedObject(object)); }
const CGPath* GetCGPathRef(REALobject object) {
  return static_cast<const CGPath*>(WrappedObject(object));
}

}  // namespace voq
