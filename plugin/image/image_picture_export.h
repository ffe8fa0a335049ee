// The methods of NSImageVOQ that return host pictures. Each hands its handle (also an
// empty one) to the picture bridge (picture/image_to_picture.h) and returns the picture
// it made, whose reference passes to the caller, or nil. A CGColorSpace argument that
// is not a "CGColorSpaceVOQ" object counts as none; BackgroundColor is an "NSColorVOQ".
#pragma once

#include "frame/rb/rb_types.h"

namespace voq {

REALpicture CopyPictureRectAlpha(REALobject object, RBInteger x, RBInteger y, RBInteger w,
                                 RBInteger h) noexcept;
REALpicture CopyPictureAlpha(REALobject object) noexcept;
REALpicture CopyPictureRect(REALobject object, RBInteger x, RBInteger y, RBInteger w, RBInteger h,
                            REALobject cgColorSpace, REALobject backgroundColor) noexcept;
REALpicture CopyPicture(REALobject object, REALobject cgColorSpace,
                        REALobject backgroundColor) noexcept;
REALpicture CopyPictureMask(REALobject object) noexcept;
REALpicture CopyPictureWithMask(REALobject object, REALobject cgColorSpace) noexcept;

}  // namespace voq
