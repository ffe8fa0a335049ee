/*
 * Makes bitmaps from encoded data or a Core Graphics image and returns them in host wrapper
 * objects. The two image methods check their argument, raise a host exception and return nil when
 * it does not serve, and otherwise meet in one helper. CocoaInit runs before AppKit is used on
 * each path.
 */
#include "reps/bitmap_factories.h"

#include "appkit/ns_bitmap_image_rep.h"
#include "bridge/cf_object_wrappers.h"
#include "bridge/object_wrappers.h"
#include "bridge/rb_memory_blocks.h"
#include "frame/cocoa_init.h"
#include "frame/host_exceptions.h"
#include "frame/nsexception_guard.h"
#include "frame/standard_exceptions.h"

namespace voq::bitmap {

namespace {

// The bitmap of a CGImage, wrapped; the image is not 0.
REALobject wrappedBitmapOf(CGImageRef image) {
  CocoaInit();
  return NSExceptionGuardWithPool([&] {
    // The alloc reference belongs to this local and is given up when the lambda ends, so the
    // wrapper has to hold a reference of its own by then.
    objc::Ref<NSBitmapImageRep> bitmap =
        objc::Ref<NSBitmapImageRep>::adopt(NSBitmapImageRep::alloc()->initWithCGImage(image));
    return NewNSBitmapImageRepVOQ(bitmap.get());
  });
}

}  // namespace

REALobject imageRepWithData(REALmemoryBlock data) noexcept {
  return CatchStandardExceptions([&] {
    CocoaInit();
    return NSExceptionGuardWithPool([&] {
      // No adopt here: imageRepWithData returns an autoreleased bitmap, which must be wrapped
      // before the pool drains.
      return NewNSBitmapImageRepVOQ(NSBitmapImageRep::imageRepWithData(NewNSData(data)));
    });
  });
}

REALobject imageRepWithCGImage(REALobject cgImage) noexcept {
  return CatchStandardExceptions([&]() -> REALobject {
    // The class test has to come first, since GetCGImageRef is meant for a CGImageVOQ and its null
    // result stands for an empty one.
    if (!IsCGImageVOQ(cgImage)) {
      RaiseException(kIllegalCastException, "CGImage must be a CGImageVOQ!");
      return nullptr;
    }
    CGImageRef image = GetCGImageRef(cgImage);
    if (!image) {
      RaiseException(kNilObjectException, "CGImage is nil");
      return nullptr;
    }
    return wrappedBitmapOf(image);
  });
}

REALobject imageRepWithCGImageHandle(RBInteger handle) noexcept {
  return CatchStandardExceptions([&]() -> REALobject {
    if (!handle) {
      RaiseException(kNilObjectException, "CGImage is nil");
      return nullptr;
    }
    return wrappedBitmapOf(reinterpret_cast<CGImageRef>(handle));
  });
}

}  // namespace voq::bitmap
