// Giving an existing NSImageVOQ a new image: the sequence every init method and the
// Constructor overloads that take an argument go through. The current image is given
// up first (NSImageDestructor: unregistered, released, the handle 0); then, inside the
// NSException guard with a local pool, `make` builds the argument and the new image,
// and a non-nil image becomes the handle (its one reference owned by the object) and
// is registered. The result says whether there is a new image: the old one is gone in
// every case.
//
//   RBBoolean initWithData(REALobject object, REALmemoryBlock data) noexcept {
//     return ReinitialiseImage(object, [&]() -> NSImage* {
//       NSData* bytes = NewNSData(data);
//       return bytes ? NSImage::alloc()->initWithData(bytes) : nullptr;
//     });
//   }
//
// A form whose image comes autoreleased (from a picture) returns it sent retain.
#pragma once

#include "frame/cocoa_init.h"
#include "frame/nsexception_guard.h"
#include "frame/plugin_classes.h"
#include "frame/rb/rb_types.h"
#include "frame/standard_exceptions.h"
#include "image/handle_ownership.h"

class NSImage;

namespace voq {

// The destructor the host calls for an NSImageVOQ: releases the image the object
// holds (whatever Handle holds is owned by the object) and leaves it empty.
void NSImageDestructor(REALobject object) noexcept;

// `make` returns an NSImage carrying one reference for the object, or nil.
template <class Make>
RBBoolean ReinitialiseImage(REALobject object, Make&& make) noexcept {
  return CatchStandardExceptions([&]() -> RBBoolean {
    if (!object) return 0;
    CocoaInit();
    NSImageDestructor(object);
    HandleData* data = ClassData<HandleData>(object, NSImageVOQClass);
    return NSExceptionGuardWithPool([&]() -> RBBoolean {
      id image = make();
      if (!image) return 0;
      AdoptHandle(object, data, image);
      return 1;
    });
  });
}

}  // namespace voq
