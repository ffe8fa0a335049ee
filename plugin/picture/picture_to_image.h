// Host pictures, with an optional mask picture, as NSImages. The host's own image is
// taken when it has one (a modern host's "CopyOSHandle" NSImage, or its CGImage on
// later systems); otherwise the pixels are copied through picture editors into a new
// bitmap: opaque RGB without a mask, premultiplied RGBA with one (alpha = 255 - the
// mask's red). The image is in points of the picture's pixel size.
#pragma once

#include "frame/rb/rb_types.h"

class NSImage;

namespace voq {

// An NSImage the caller does not own (autoreleased; the host's own NSImage is passed
// on as the host gave it), or nil. A nil mask is the one-picture form; a mask of
// another size than the picture gives nil.
NSImage* NewNSImage(REALpicture pic, REALpicture mask);
// The one-picture form: a picture with a mask of its own is converted with that mask.
NSImage* NewNSImage(REALpicture pic);

}  // namespace voq
