#include "plugin/test_images.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "coregraphics/cg_bitmap_context.h"
#include "coregraphics/cg_color_space.h"
#include "coregraphics/cg_context.h"

namespace voqtest {

std::string TestPath(const std::string& relative) {
  const char* root = std::getenv("VOQ_TESTDATA");
  return std::string(root ? root : "../shared/testdata") + "/" + relative;
}

std::string TestFile(const std::string& relative) {
  std::ifstream in(TestPath(relative), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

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
