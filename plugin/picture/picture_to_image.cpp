/*
 * Converts pictures by trying the host's own images first and copying pixels when neither can be
 * had. The one-picture form falls through its routes in order and passes a picture with a mask to
 * the two-picture form. That form sends a nil mask back, but is entered from the first with a
 * non-nil one, so the two cannot call each other in circles. The pixel routes open readers,
 * allocate a bitmap, let the pixel loops fill it and wrap it in an image.
 */
#include "picture/picture_to_image.h"

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_image.h"
#include "frame/host_version.h"
#include "frame/rb/host_refs.h"
#include "frame/rb/rb_entry_points.h"
#include "picture/picture_cgimage.h"
#include "picture/picture_editor.h"
#include "picture/pixel_loops.h"
#include "picture/system_functions.h"

namespace voq {

namespace {

// An autoreleased 8-bit RGB (3 samples) or RGBA (4, premultiplied) bitmap with its own
// pixels.
NSBitmapImageRep* newBitmap(int width, int height, bool alpha) {
  // Nil planes make AppKit allocate the samples, and the two closing zeros leave the row and pixel
  // distances to it, so a row of 5 RGB pixels may take more than 15 bytes.
  NSBitmapImageRep* rep =
      NSBitmapImageRep::alloc()
          ->initWithBitmapDataPlanes_pixelsWide_pixelsHigh_bitsPerSample_samplesPerPixel_hasAlpha_isPlanar_colorSpaceName_bytesPerRow_bitsPerPixel(
              nullptr, width, height, 8, alpha ? 4 : 3, alpha, false, NSCalibratedRGBColorSpace, 0,
              0);
  return rep ? static_cast<NSBitmapImageRep*>(rep->autorelease()) : nullptr;
}

BitmapRows rowsOf(NSBitmapImageRep* rep) {
  // Both distances are read from the finished bitmap, not computed from its width: 32 bits per
  // pixel, for example, gives a step of 4 even with three samples.
  return {rep->bitmapData(), static_cast<ptrdiff_t>(rep->bytesPerRow()),
          static_cast<int>(rep->bitsPerPixel() / 8)};
}

NSImage* newImage(NSSize size) {
  NSImage* image = NSImage::alloc()->initWithSize(size);
  return image ? static_cast<NSImage*>(image->autorelease()) : nullptr;
}

// The host's CGImage of the picture as an image of one bitmap; nil without one.
NSImage* imageOfHostCGImage(REALpicture pic) {
  CGImageRef cg = MyREALCopyPictureCGImage(pic);
  if (!cg) return nullptr;
  const NSSize size =
      NSMakeSize(static_cast<float>(CGImageGetWidth(cg)), static_cast<float>(CGImageGetHeight(cg)));
  NSBitmapImageRep* rep = NSBitmapImageRep::alloc()->initWithCGImage(cg);
  if (rep) rep->autorelease();
  NSImage* image = newImage(size);
  if (image) image->addRepresentation(rep);
  CGImageRelease(cg);
  return image;
}

}  // namespace

NSImage* NewNSImage(REALpicture pic, REALpicture mask) {
  if (!pic) return nullptr;
  if (!mask) return NewNSImage(pic);
  PictureReader picture, maskReader;
  if (!picture.GetPictureReader(pic) || !maskReader.GetPictureReader(mask)) return nullptr;
  // The copy loop takes its row and column counts from the picture alone, so a smaller mask would
  // be read past its end.
  if (picture.width != maskReader.width || picture.height != maskReader.height) return nullptr;
  NSBitmapImageRep* rep = newBitmap(picture.width, picture.height, true);
  if (!rep) return nullptr;
  CopyMaskedPixels(picture, maskReader, rowsOf(rep));
  NSImage* image =
      newImage(NSMakeSize(static_cast<float>(picture.width), static_cast<float>(picture.height)));
  if (image) image->addRepresentation(rep);
  return image;
}

NSImage* NewNSImage(REALpicture pic) {
  if (!pic) return nullptr;
  if (rbversion() >= 2016.0) {
    if (void* image = CopyPictureOSHandle(pic, kHandleTypeNSImage))
      return static_cast<NSImage*>(image);
  }
  if (HasCGPathGetPathBoundingBox()) {
    if (NSImage* image = imageOfHostCGImage(pic)) return image;
  }
  if (ObjectRef mask{REALGetPictureMask(pic, 0)})
    return NewNSImage(pic, static_cast<REALpicture>(mask.get()));

  PictureReader picture;
  if (!picture.GetPictureReader(pic)) return nullptr;
  NSBitmapImageRep* rep = newBitmap(picture.width, picture.height, false);
  if (!rep) return nullptr;
  CopyOpaquePixels(picture, rowsOf(rep));
  NSImage* image = newImage(NSMakeSize(0, 0));
  if (image) {
    image->addRepresentation(rep);
    image->setSize(
        NSMakeSize(static_cast<float>(picture.width), static_cast<float>(picture.height)));
  }
  return image;
}

}  // namespace voq
