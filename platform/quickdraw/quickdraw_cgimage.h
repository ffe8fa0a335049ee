// Core Graphics images of QuickDraw pixel maps. A function of later systems, tested for
// at run time by its callers: a build for an older system (VOQ_OLDER_SYSTEM) leaves it
// out.
#pragma once

#include "coregraphics/cg_image.h"
#include "quickdraw/quickdraw_types.h"

#ifndef VOQ_OLDER_SYSTEM
// A new image (the caller releases it) of inImage's pixels in *outImage. With inMask,
// a map of the same size in the QuickDraw mask convention (black opaque, white
// transparent: alpha = 255 - red), the image has that alpha, not premultiplied
// (kCGImageAlphaFirst); without it the image is opaque (kCGImageAlphaNoneSkipFirst).
// noErr, or paramErr (*outImage null) for a null result pointer, a map that is not
// alive or a mask of another size; memFullErr when the memory cannot be had.
VOQ_EXPORT OSStatus CreateCGImageFromPixMaps(PixMapHandle inImage, PixMapHandle inMask,
                                             CGImageRef* outImage);
#endif
