// NSImageVOQ objects made from host pictures: the picture (and its mask, or a mask
// picture given) becomes the object's new image (picture/picture_to_image.h).
#pragma once

#include "frame/rb/rb_types.h"

namespace voq {

// "initWithPicture(img as picture, mask as picture = nil) as boolean": false, and an
// empty object, when no image could be made (a nil picture, a mask of another size).
RBBoolean initWithPicture(REALobject object, REALpicture img, REALpicture mask) noexcept;
// "Constructor(image as Picture, mask as picture = nil)": the same, without a result.
void ConstructorPicture(REALobject object, REALpicture img, REALpicture mask) noexcept;

}  // namespace voq
