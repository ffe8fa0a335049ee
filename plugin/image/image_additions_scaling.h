// The scaling and fading methods of the plug-in's category ImageAdditionsVOQ on
// NSImage: new images drawn from the receiver at another size, with a fraction
// (opacity), optionally flipped and optionally proportional, at high interpolation.
// Like the encoding methods (image/image_additions_encoding.h) they are added to the
// NSImage class when the plug-in loads and are called here as the C++ functions
// below; each returns an autoreleased image, or nil (also for a nil receiver).
#pragma once

#include "coregraphics/cg_geometry.h"
#include "foundation/ns_geometry.h"
#include "objc/types.h"

class NSImage;

namespace voq::ImageAdditionsVOQ {

// imageByScalingToSizeVOQ:fraction:flipImage:proportionally:. The receiver's own size,
// fraction 1 and no flip give a copy. Proportionally, the image's longer side takes the
// target's length on that side and the other follows the image's proportions (it is
// not fitted into the target: 200 x 100 to 50 x 10 gives 50 x 25); a square image
// takes the target size as it is.
NSImage* imageByScalingToSizeVOQ_fraction_flipImage_proportionally(NSImage* image, NSSize size,
                                                                   CGFloat fraction, BOOL flip,
                                                                   BOOL proportionally);
// The same, proportionally, with fraction 1 (and no flip).
NSImage* imageByScalingToSizeVOQ(NSImage* image, NSSize size);
NSImage* imageByScalingToSizeVOQ_fraction(NSImage* image, NSSize size, CGFloat fraction);
// The image at its own size drawn with the fraction.
NSImage* imageByFadingToFraction(NSImage* image, CGFloat fraction);

}  // namespace voq::ImageAdditionsVOQ
