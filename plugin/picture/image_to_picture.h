// NSImages as new host pictures: the image, or a rectangle of it, drawn by AppKit
// straight into a new 32-bit picture's pixels (a GWorld, or a console record row by
// row), optionally over a background colour; its transparency as a mask picture
// (white transparent, black opaque); and the two together. Each result carries one
// host reference for the caller; nil when nothing was made. Nothing is raised here.
#pragma once

#include "coregraphics/cg_color_space.h"
#include "frame/rb/rb_types.h"

class NSColor;
class NSImage;

namespace voq {

// The rectangle (x, y, w, h; points of the image's own coordinates, y from the
// bottom) clipped to the image, in a picture of the clipped size; w or h of 0 is the
// image's width or height. Nil for a nil or invalid image, a negative argument, an
// image whose size truncates below 1, or a rectangle left empty. The colour space
// (nil: device RGB) is the drawing's; with a background colour the picture is filled
// with it and the image drawn over it (source over instead of copy).
REALpicture NSImageCopyPictureRect(NSImage* image, int x, int y, int w, int h,
                                   CGColorSpaceRef colorSpace, NSColor* backgroundColor);
REALpicture NSImageCopyPicture(NSImage* image, CGColorSpaceRef colorSpace,
                               NSColor* backgroundColor);
// The image's alpha as a mask picture of the image's size (255 - alpha in every
// colour); nil beyond 32767 pixels a side.
REALpicture NSImageCopyPictureMask(NSImage* image);
// The whole image with a mask when one of its representations has alpha, otherwise
// the plain picture.
REALpicture NSImageCopyPictureWithMask(NSImage* image, CGColorSpaceRef colorSpace);
// Draws mask into pic's mask (made when missing). True for a nil mask; false for a nil
// picture, one without size, or when the host gives no mask or drawing fails.
bool AddPictureMask(REALpicture pic, REALpicture mask);
// Pictures with an alpha channel are not made by this host: always nil.
REALpicture NSImageCopyPictureRectAlpha(NSImage* image, int x, int y, int w, int h);
REALpicture NSImageCopyPictureAlpha(NSImage* image);

}  // namespace voq
