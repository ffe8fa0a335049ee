// The shared methods of NSImageVOQ that ask AppKit about images it knows: system and
// named images, the pasteboard, and the image types it reads.
#include "appkit/ns_image.h"
#include "appkit/ns_pasteboard.h"
#include "bridge/object_wrappers.h"
#include "bridge/rb_strings.h"
#include "foundation/ns_array.h"
#include "frame/cocoa_init.h"
#include "frame/nsexception_guard.h"
#include "frame/rb/host_refs.h"
#include "frame/standard_exceptions.h"
#include "image/image_factories.h"

namespace voq {

namespace {

constexpr int32_t kStringElements = 3;

// A new host string array with the strings of the list `types` gives; the array is
// returned also when it stays empty or an NSException stopped the filling.
REALarray TypeList(NSArray* (*types)()) noexcept {
  return CatchStandardExceptions([&]() -> REALarray {
    REALarray array = REALCreateArray(kStringElements, -1);
    ObjectRef held(array);
    if (!array) return nullptr;
    CocoaInit();
    // A local pool, unlike AppKit's own callers: a console host may have none around
    // the call, and the lists would leak into no pool.
    NSExceptionGuardWithPool([&] { FillStringArray(array, types()); });
    held.release();
    return array;
  });
}

}  // namespace

REALobject imageNamed(REALstring name) noexcept {
  return CatchStandardExceptions([&]() -> REALobject {
    CocoaInit();
    return NSExceptionGuardWithPool(
        [&] { return NewNSImageVOQ(NSImage::imageNamed(NewNSString(name))); });
  });
}

RBBoolean canInitWithPasteboard() noexcept {
  return CatchStandardExceptions([]() -> RBBoolean {
    CocoaInit();
    return NSExceptionGuardWithPool([]() -> RBBoolean {
      return NSImage::canInitWithPasteboard(NSPasteboard::generalPasteboard()) ? 1 : 0;
    });
  });
}

REALarray imageUnfilteredFileTypes() noexcept {
  return TypeList(NSImage::imageUnfilteredFileTypes);
}
REALarray imageUnfilteredPasteboardTypes() noexcept {
  return TypeList(NSImage::imageUnfilteredPasteboardTypes);
}
REALarray imageFileTypes() noexcept { return TypeList(NSImage::imageFileTypes); }
REALarray imagePasteboardTypes() noexcept { return TypeList(NSImage::imagePasteboardTypes); }
REALarray imageTypes() noexcept { return TypeList(NSImage::imageTypes); }
REALarray imageUnfilteredTypes() noexcept { return TypeList(NSImage::imageUnfilteredTypes); }

}  // namespace voq
