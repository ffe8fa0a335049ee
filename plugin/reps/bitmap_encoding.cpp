/*
 * Encodes the object's bitmap with AppKit and copies the bytes into a host memory block. The
 * methods that take a dictionary differ in the file type alone and share one helper, while plain
 * TIFF calls AppKit's own method without a dictionary.
 */
#include "reps/bitmap_encoding.h"

#include "appkit/ns_bitmap_image_rep.h"
#include "bridge/rb_dictionaries.h"
#include "bridge/rb_memory_blocks.h"
#include "reps/rep_accessor.h"

namespace voq::bitmap {

namespace {

// The shape of the five: the dictionary converted and the data encoded inside one
// local pool, only for a bitmap.
REALmemoryBlock encoded(REALobject object, NSBitmapImageFileType type,
                        REALobject properties) noexcept {
  // The memory block is made inside the lambda, while the pool still keeps the autoreleased data
  // and the converted dictionary alive; moving NSDataRB outside would hand it data the pool may
  // already have freed.
  return RepAccessorWithPool<NSBitmapImageRep>(object, [&](NSBitmapImageRep* rep) {
    return NSDataRB(rep->representationUsingType_properties(type, NewNSDictionary(properties)));
  });
}

}  // namespace

REALmemoryBlock TIFFRepresentation(REALobject object) noexcept {
  return RepAccessor<NSBitmapImageRep>(
      object, [](NSBitmapImageRep* rep) { return NSDataRB(rep->TIFFRepresentation()); });
}

REALmemoryBlock PNGRepresentation(REALobject object, REALobject properties) noexcept {
  return encoded(object, NSPNGFileType, properties);
}

REALmemoryBlock GIFRepresentation(REALobject object, REALobject properties) noexcept {
  return encoded(object, NSGIFFileType, properties);
}

REALmemoryBlock BMPRepresentation(REALobject object, REALobject properties) noexcept {
  return encoded(object, NSBMPFileType, properties);
}

REALmemoryBlock JPEGRepresentation(REALobject object, REALobject properties) noexcept {
  return encoded(object, NSJPEGFileType, properties);
}

REALmemoryBlock TIFFRepresentation2(REALobject object, REALobject properties) noexcept {
  return encoded(object, NSTIFFFileType, properties);
}

}  // namespace voq::bitmap
