/*
 * Builds a bitmap from a picture, from sample parameters or from encoded data and puts it into the
 * host object. The first two pass ReplaceRepresentation a lambda that allocates the bitmap, and
 * run it inside an Objective-C guard nested in a C++ one. Encoded data goes through the
 * constructor template shared with other representation classes.
 */
#include "reps/bitmap_constructors.h"

#include "appkit/ns_bitmap_image_rep.h"
#include "coregraphics/cg_image.h"
#include "frame/cocoa_init.h"
#include "frame/host_exceptions.h"
#include "picture/picture_cgimage.h"
#include "reps/rep_accessor.h"
#include "reps/rep_constructors.h"

namespace voq::bitmap {

void ConstructorPicture(REALobject object, REALpicture pic) noexcept {
  CatchStandardExceptions([&] {
    if (!pic) {
      RaiseException(kNilObjectException, "Image is nil");
      return;
    }
    CocoaInit();
    NSExceptionGuardWithPool([&] {
      // The reference takes over the created image and outlives the ReplaceRepresentation call
      // below, whose lambda borrows the raw pointer. Both nil checks return before that call,
      // which is how the object keeps its earlier bitmap.
      objc::Ref<CGImage> image = objc::Ref<CGImage>::adopt(CreateCGImageWithPicture(pic));
      if (!image) {
        RaiseException(kNilObjectException, "Image is nil");
        return;
      }
      ReplaceRepresentation(object, Registration::Registered, [&] {
        return NSBitmapImageRep::alloc()->initWithCGImage(image.get());
      });
    });
  });
}

void initWithBitmapDataPlanes(REALobject object, RBInteger pixelsWide, RBInteger pixelsHigh,
                              RBInteger bitsPerSample, RBInteger samplesPerPixel,
                              RBBoolean hasAlpha, REALstring colorSpaceName, RBInteger bytesPerRow,
                              RBInteger bitsPerPixel) noexcept {
  CatchStandardExceptions([&] {
    NSExceptionGuard([&] {
      ReplaceRepresentation(object, Registration::None, [&] {
        return NSBitmapImageRep::alloc()
            ->initWithBitmapDataPlanes_pixelsWide_pixelsHigh_bitsPerSample_samplesPerPixel_hasAlpha_isPlanar_colorSpaceName_bytesPerRow_bitsPerPixel(
                nullptr, pixelsWide, pixelsHigh, bitsPerSample, samplesPerPixel, hasAlpha != 0,
                /*isPlanar=*/false, NameOrNil(colorSpaceName), bytesPerRow, bitsPerPixel);
      });
    });
  });
}

void initWithData(REALobject object, REALmemoryBlock data) noexcept {
  ConstructorWithData<NSBitmapImageRep>(object, data);
}

}  // namespace voq::bitmap
