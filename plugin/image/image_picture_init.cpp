#include "image/image_picture_init.h"

#include "appkit/ns_image.h"
#include "image/image_reinit.h"
#include "picture/picture_to_image.h"

namespace voq {

RBBoolean initWithPicture(REALobject object, REALpicture img, REALpicture mask) noexcept {
  return ReinitialiseImage(object, [&]() -> NSImage* {
    // The image is not the caller's: the object takes a reference of its own.
    NSImage* image = NewNSImage(img, mask);
    return image ? static_cast<NSImage*>(image->retain()) : nullptr;
  });
}

void ConstructorPicture(REALobject object, REALpicture img, REALpicture mask) noexcept {
  initWithPicture(object, img, mask);
}

}  // namespace voq
