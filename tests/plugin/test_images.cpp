/*
 * Makes small images in memory, so that tests can choose size, alpha and encoding without a file.
 * TestBitmapData encodes what NewTestBitmap makes, and NewCGImageObject wraps a CGImageRef in a
 * host object.
 */
#include "plugin/test_images.h"

#include "coregraphics/cg_bitmap_context.h"
#include "coregraphics/cg_color_space.h"
#include "coregraphics/cg_context.h"
#include "foundation/ns_data.h"
#include "objc/autorelease_pool.h"

namespace voqtest {

CGImageRef NewTestCGImage(size_t width, size_t height) {
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  // Four bytes a pixel without row padding: a width of 4 gives rows of 16 bytes.
  CGContextRef context = CGBitmapContextCreate(nullptr, width, height, 8, width * 4, space,
                                               kCGImageAlphaPremultipliedLast);
  CGImageRef image = CGBitmapContextCreateImage(context);
  CGContextRelease(context);
  CGColorSpaceRelease(space);
  return image;
}

NSBitmapImageRep* NewTestBitmap(NSInteger width, NSInteger height, bool alpha) {
  return NSBitmapImageRep::alloc()
      ->initWithBitmapDataPlanes_pixelsWide_pixelsHigh_bitsPerSample_samplesPerPixel_hasAlpha_isPlanar_colorSpaceName_bytesPerRow_bitsPerPixel(
          nullptr, width, height, 8, alpha ? 4 : 3, alpha, false, NSCalibratedRGBColorSpace, 0, 0);
}

std::string TestBitmapData(NSInteger width, NSInteger height, NSBitmapImageFileType type,
                           NSDictionary* properties, bool alpha) {
  // Declared first, so it is drained last: the bytes are copied into the returned string before
  // autoreleased data goes.
  objc::AutoreleasePool pool;
  objc::Ref<NSBitmapImageRep> bitmap =
      objc::Ref<NSBitmapImageRep>::adopt(NewTestBitmap(width, height, alpha));
  NSData* data = bitmap->representationUsingType_properties(type, properties);
  return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : "";
}

voqhost::HostObject NewCGImageObject(voqhost::Host& host, CGImageRef image) {
  voqhost::HostObject object = host.newInstance("CGImageVOQ");
  // The object gets a reference of its own; the caller still releases the one it passed.
  if (object) object.field<CGImageRef>(0) = CGImageRetain(image);
  return object;
}

}  // namespace voqtest
