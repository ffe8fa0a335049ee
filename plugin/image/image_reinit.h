// Re-initialising an NSImageVOQ with a new image (the Constructor overloads that take
// arguments, and the init methods): the old image is released first, also when no
// new one can be made, then `make` runs inside the NSException guard with a local
// pool. An image it returns (one reference, which passes to the object) becomes the
// handle and is registered; true then, false (an empty object) for nil.
//
//   RBBoolean initWithData(REALobject object, REALmemoryBlock data) noexcept {
//     return ReinitializeImage(object, [&]() -> NSImage* {
//       NSData* bytes = NewNSData(data);
//       return bytes ? NSImage::alloc()->initWithData(bytes) : nullptr;
//     });
//   }
#pragma once

#include "frame/cocoa_init.h"
#include "frame/nsexception_guard.h"
#include "frame/plugin_classes.h"
#include "frame/standard_exceptions.h"
#include "image/handle_ownership.h"
#include "image/image_lifecycle.h"

class NSImage;

namespace voq {

template <class Make>
RBBoolean ReinitializeImage(REALobject object, Make&& make) noexcept {
  return CatchStandardExceptions([&]() -> RBBoolean {
    if (!object) return 0;
    CocoaInit();
    NSImageDestructor(object);
    return NSExceptionGuardWithPool([&]() -> RBBoolean {
      NSImage* made = make();
      if (!made) return 0;
      AdoptHandle(object, ClassData<HandleData>(object, NSImageVOQClass), made);
      return 1;
    });
  });
}

}  // namespace voq
