// The pixels of a bitmap representation as a CGImage for drawing, without copying
// them when Core Graphics can read the bitmap's layout as it is.
#pragma once

#include "coregraphics/cg_image.h"

class NSBitmapImageRep;

namespace voq::appkit {

// A new image (the caller releases it) reading rep's samples in place and keeping rep
// alive; null when the layout needs converting (planar, padded with alpha, ...). The
// image shows later changes to the samples: use it for one drawing, not as a copy.
CGImageRef createCGImageSharingPixels(NSBitmapImageRep* rep);

}  // namespace voq::appkit
