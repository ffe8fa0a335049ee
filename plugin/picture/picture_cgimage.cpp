/*
 * Gets a CGImage from a host picture by trying one route after another and returning the first
 * image found. CreateCGImageWithPicture starts the whole chain and repeats it on a duplicate if it
 * fails. Within the chain the host's own conversion comes first, and only its failure causes a
 * mask to be made, a masked copy to be tried and the pixel maps to be used.
 */
#include "picture/picture_cgimage.h"

#include "frame/host_version.h"
#include "frame/rb/host_refs.h"
#include "frame/rb/rb_entry_points.h"
#include "picture/picture_copies.h"
#include "picture/picture_description.h"
#include "picture/quickdraw_functions.h"
#include "picture/system_functions.h"

namespace voq {

namespace {

// The method is looked up by this declaration text, so its parameters have to agree in order and
// type with CopyOSHandleMethod, through which the result is called.
constexpr const char* kCopyOSHandle =
    "CopyOSHandle(width As Integer, height As Integer, scale As Double, type As "
    "Picture.HandleType) As Ptr";
using CopyOSHandleMethod = void* (*)(REALpicture, RBInteger, RBInteger, double, RBInteger);
constexpr double kHandleScale = 4.0;

}  // namespace

void* CopyPictureOSHandle(REALpicture pic, int type) {
  if (!pic) return nullptr;
  auto copy = reinterpret_cast<CopyOSHandleMethod>(REALLoadObjectMethod(pic, kCopyOSHandle));
  if (!copy) return nullptr;
  return copy(pic, GetPictureWidth(pic), GetPictureHeight(pic), kHandleScale, type);
}

CGImageRef MyREALCopyPictureCGImage(REALpicture pic) {
  if (!pic) return nullptr;
  if (rbversion() >= 2016.0) {
    // A nil handle is not final: control falls through to the older entry point below.
    if (void* image = CopyPictureOSHandle(pic, kHandleTypeCGImage))
      return static_cast<CGImageRef>(image);
  }
  return REALCopyPictureCGImage(pic);
}

CGImageRef CreateCGImageInternal(REALpicture pic) {
  if (!pic) return nullptr;
  if (CGImageRef image = MyREALCopyPictureCGImage(pic)) return image;
  // Made when missing, so that the copy and the pixel maps carry the transparency.
  ObjectRef mask(REALGetPictureMask(pic, 1));
  if (HasCGPathCreateCopyByTransformingPath()) {
    // The picture drawn without its mask into a copy, and the mask into the copy's
    // mask (the mask asked for above is the picture's own now).
    ObjectRef copy(DuplicatePicture(pic, GetPictureWidth(pic), GetPictureHeight(pic)));
    if (copy) {
      if (CGImageRef image = MyREALCopyPictureCGImage(static_cast<REALpicture>(copy.get())))
        return image;
    }
  }
  return CreateCGImageInternal(pic, static_cast<REALpicture>(mask.get()));
}

// Both descriptions stay locked until the function returns, so the pixel maps remain valid during
// the call. A nil mask, or one that is no GWorld, gives a nil map and thus an image without a
// mask; a picture that is no GWorld fails.
CGImageRef CreateCGImageInternal(REALpicture pic, REALpicture mask) {
  NativeDescription picture(pic);
  NativeDescription maskDescription(mask);
  PixMapHandle imageMap = picture.pixMap();
  if (!imageMap || !HasCreateCGImageFromPixMaps()) return nullptr;
  CGImageRef image = nullptr;
  if (CreateCGImageFromPixMaps(imageMap, maskDescription.pixMap(), &image) != noErr) return nullptr;
  return image;
}

CGImageRef CreateCGImageWithPicture(REALpicture pic) {
  if (!pic) return nullptr;
  if (CGImageRef image = CreateCGImageInternal(pic)) return image;
  // The duplicate is a new 32-bit picture and goes through all the routes again. A picture whose
  // size reads as 0 can't be duplicated and ends in nil.
  ObjectRef copy(DuplicatePicture(pic));
  return copy ? CreateCGImageInternal(static_cast<REALpicture>(copy.get())) : nullptr;
}

}  // namespace voq
