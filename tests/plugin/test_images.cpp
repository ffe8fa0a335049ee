#include "plugin/test_images.h"

#include "coregraphics/cg_bitmap_context.h"
#include "coregraphics/cg_color_space.h"
#include "coregraphics/cg_context.h"

namespace voqtest {

CGImageRef NewTestCGImage(size_t width, size_t height) {
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGContextRef context = CGBitmapContextCreate(nullptr, width, height, 8, width * 4, space,
                                               kCGImageAlphaPremultipliedLast);
  CGImageRef image = CGBitmapContextCreateImage(context);
  CGContextRelease(context);
  CGColorSpaceRelease(space);
  return image;
}

voqhost::HostObject NewCGImageObject(voqhost::Host& host, CGImageRef image) {
  voqhost::HostObject object = host.newInstance("CGImageVOQ");
  if (object) object.field<CGImageRef>(0) = CGImageRetain(image);
  return object;
}

}  // namespace voqtest
