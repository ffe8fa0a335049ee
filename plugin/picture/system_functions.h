// Functions of later systems that the picture code tests for at run time. They are
// declared weak here, so that the plug-in loads and runs on a system without them
// (their address is null there); two of them only tell the system's age.
#pragma once

#include "coregraphics/cg_path.h"
#include "quickdraw/quickdraw_cgimage.h"

VOQ_EXPORT CGPathRef CGPathCreateCopyByTransformingPath(CGPathRef path, const CGAffineTransform* m)
    __attribute__((weak));
VOQ_EXPORT CGRect CGPathGetPathBoundingBox(CGPathRef path) __attribute__((weak));
VOQ_EXPORT OSStatus CreateCGImageFromPixMaps(PixMapHandle inImage, PixMapHandle inMask,
                                             CGImageRef* outImage) __attribute__((weak));

namespace voq {

// The two that tell the system's age: a system on which the host turns copies of
// pictures into images, and one on which pictures become NSImages through the host's
// own images.
inline bool HasCGPathCreateCopyByTransformingPath() {
  return &CGPathCreateCopyByTransformingPath != nullptr;
}
inline bool HasCGPathGetPathBoundingBox() { return &CGPathGetPathBoundingBox != nullptr; }
inline bool HasCreateCGImageFromPixMaps() { return &CreateCGImageFromPixMaps != nullptr; }

}  // namespace voq
