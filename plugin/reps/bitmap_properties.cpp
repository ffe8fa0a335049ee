/*
 * Reads and changes properties of the bitmap held by a host object, converting between AppKit and
 * host values on the way. Each method reaches the bitmap through an accessor that runs its lambda;
 * those that handle keys, values, images or new bitmaps use the accessor with a pool, and convert
 * the result before it drains.
 */
#include "reps/bitmap_properties.h"

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_color_space.h"
#include "bridge/cf_object_wrappers.h"
#include "bridge/object_wrappers.h"
#include "bridge/rb_variants.h"
#include "frame/wrapper_data.h"
#include "reps/rep_accessor.h"

namespace voq::bitmap {

REALobject colorSpace(REALobject object, RBInteger) noexcept {
  return RepAccessor<NSBitmapImageRep>(
      object, [](NSBitmapImageRep* rep) { return NewNSColorSpaceVOQ(rep->colorSpace()); });
}

void* bitmapData(REALobject object, RBInteger) noexcept {
  // The pointer leads into the bitmap's own samples, not to a copy, so it must not be used after
  // the bitmap is gone, and writing through it changes the picture.
  return RepAccessor<NSBitmapImageRep>(
      object, [](NSBitmapImageRep* rep) -> void* { return rep->bitmapData(); });
}

REALobject CGImage(REALobject object, RBInteger) noexcept {
  return RepAccessorWithPool<NSBitmapImageRep>(
      object, [](NSBitmapImageRep* rep) { return NewCGImageVOQ(rep->CGImage()); });
}

REALobject valueForProperty(REALobject object, REALstring key) noexcept {
  return RepAccessorWithPool<NSBitmapImageRep>(object, [&](NSBitmapImageRep* rep) {
    return NewVariantFromNSObject(rep->valueForProperty(NameOrNil(key)));
  });
}

void setProperty(REALobject object, REALstring key, REALobject value) noexcept {
  RepAccessorWithPool<NSBitmapImageRep>(object, [&](NSBitmapImageRep* rep) {
    rep->setProperty_withValue(NameOrNil(key), GetVariantAsNSObject(value));
  });
}

RBBoolean canBeCompressedUsing(REALobject object, RBInteger compression) noexcept {
  return RepAccessor<NSBitmapImageRep>(object, [&](NSBitmapImageRep* rep) -> RBBoolean {
    return rep->canBeCompressedUsing(static_cast<NSTIFFCompression>(compression)) ? 1 : 0;
  });
}

REALobject bitmapImageRepByRetaggingWithColorSpace(REALobject object, REALobject space) noexcept {
  return RepAccessorWithPool<NSBitmapImageRep>(object, [&](NSBitmapImageRep* rep) {
    // Retagging yields another bitmap with the same sample values read in the new colour space;
    // the object's own bitmap stays as it was, and the result gets its own wrapper.
    return NewNSBitmapImageRepVOQ(rep->bitmapImageRepByRetaggingWithColorSpace(
        static_cast<NSColorSpace*>(WrappedObject(space))));
  });
}

}  // namespace voq::bitmap
