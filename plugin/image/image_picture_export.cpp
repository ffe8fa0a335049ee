/*
 * Makes host pictures from the NSImage an object holds, either whole or for a rectangle, some with
 * a colour space and a background colour. Every method passes a lambda to `exported`, which reads
 * the handle and runs the lambda inside the exception guard. Host arguments are converted within
 * that lambda, so an NSException raised there is caught as well. An empty object is not turned
 * away here: its null image goes on to the picture function.
 */
#include "image/image_picture_export.h"

#include <algorithm>
#include <climits>

#include "appkit/ns_color.h"
#include "appkit/ns_image.h"
#include "bridge/cf_object_wrappers.h"
#include "frame/companion.h"
#include "frame/rb/rb_entry_points.h"
#include "frame/wrapper_data.h"
#include "image/accessor.h"
#include "picture/image_to_picture.h"

namespace voq {

namespace {

// The handle, empty or not, in the guard with a local pool.
template <class Export>
REALpicture exported(REALobject object, Export&& make) noexcept {
  return CatchStandardExceptions([&]() -> REALpicture {
    NSImage* image = HandleOf<NSImage>(object, NSImageVOQClass);
    return NSExceptionGuardWithPool([&]() -> REALpicture { return make(image); });
  });
}

// A host Integer as a picture coordinate: values beyond an int keep their sign, so a
// negative one is still refused and a large one still clipped away.
int coordinate(RBInteger value) {
  // With a 64-bit host Integer, 3000000000 becomes 2147483647; a plain cast would typically wrap
  // it to -1294967296 and turn a large value into a negative one.
  return static_cast<int>(std::clamp<RBInteger>(value, INT_MIN, INT_MAX));
}

CGColorSpaceRef colorSpaceOf(REALobject argument) {
  if (!argument) return nullptr;
  REALclassRef spaceClass = REALGetClassRef(kCGColorSpaceVOQ);
  // The class is looked up by name and is null when the host does not know it; nothing can then be
  // checked, so the argument counts as none. The test has to precede GetCGColorSpaceRef, which
  // reads the object as a colour space wrapper.
  if (!spaceClass || !REALObjectIsA(argument, spaceClass)) return nullptr;
  return GetCGColorSpaceRef(argument);
}

// The argument must wrap an NSColor, since the static_cast does no check of its own.
NSColor* colorOf(REALobject argument) { return static_cast<NSColor*>(WrappedObject(argument)); }

}  // namespace

REALpicture CopyPictureRectAlpha(REALobject object, RBInteger x, RBInteger y, RBInteger w,
                                 RBInteger h) noexcept {
  return exported(object, [&](NSImage* image) {
    return NSImageCopyPictureRectAlpha(image, coordinate(x), coordinate(y), coordinate(w),
                                       coordinate(h));
  });
}

REALpicture CopyPictureAlpha(REALobject object) noexcept {
  return exported(object, [](NSImage* image) { return NSImageCopyPictureAlpha(image); });
}

REALpicture CopyPictureRect(REALobject object, RBInteger x, RBInteger y, RBInteger w, RBInteger h,
                            REALobject cgColorSpace, REALobject backgroundColor) noexcept {
  return exported(object, [&](NSImage* image) {
    // The four coordinates are clamped one by one, and a missing colour space is passed on as
    // null.
    return NSImageCopyPictureRect(image, coordinate(x), coordinate(y), coordinate(w), coordinate(h),
                                  colorSpaceOf(cgColorSpace), colorOf(backgroundColor));
  });
}

REALpicture CopyPicture(REALobject object, REALobject cgColorSpace,
                        REALobject backgroundColor) noexcept {
  return exported(object, [&](NSImage* image) {
    return NSImageCopyPicture(image, colorSpaceOf(cgColorSpace), colorOf(backgroundColor));
  });
}

REALpicture CopyPictureMask(REALobject object) noexcept {
  return exported(object, [](NSImage* image) { return NSImageCopyPictureMask(image); });
}

REALpicture CopyPictureWithMask(REALobject object, REALobject cgColorSpace) noexcept {
  // There is no background colour in this form. Nil and an object of another class give the same
  // picture, as colorSpaceOf turns both into null.
  return exported(object, [&](NSImage* image) {
    return NSImageCopyPictureWithMask(image, colorSpaceOf(cgColorSpace));
  });
}

}  // namespace voq
