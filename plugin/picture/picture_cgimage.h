// Host pictures as Core Graphics images. The host is asked first (a modern host's
// "CopyOSHandle" or "REALCopyPictureCGImage"); then, on systems that have it, for the
// image of a masked copy; last, a GWorld picture and its mask become an image through
// CreateCGImageFromPixMaps. No pixel is read here.
#pragma once

#include "coregraphics/cg_image.h"
#include "frame/rb/rb_types.h"

namespace voq {

// Host handle types of "CopyOSHandle".
constexpr int kHandleTypeCGImage = 0;
constexpr int kHandleTypeNSImage = 5;

// The picture method "CopyOSHandle(width As Integer, height As Integer, scale As
// Double, type As Picture.HandleType) As Ptr" called with the picture's size, scale
// 4.0 and the type; nil for a nil picture or a host without the method.
void* CopyPictureOSHandle(REALpicture pic, int type);
// The host's own image of the picture (the caller releases it): "CopyOSHandle" with
// handle type 0 on hosts from 2016.0, otherwise (or when that gives nil)
// "REALCopyPictureCGImage"; nil when the host has none.
CGImageRef MyREALCopyPictureCGImage(REALpicture pic);
// The whole conversion; the caller releases the image. The picture gets a mask when
// it has none (the host makes it, opaque). Nil when no route gave an image.
CGImageRef CreateCGImageInternal(REALpicture pic);
// The pixel-map route alone: a GWorld picture and a GWorld mask (or nil).
CGImageRef CreateCGImageInternal(REALpicture pic, REALpicture mask);
// CreateCGImageInternal, then once more on a full copy of the picture when that fails.
CGImageRef CreateCGImageWithPicture(REALpicture pic);

}  // namespace voq
