// Helpers for the NSImage tests: bitmaps of known pixels, a canvas that is the current
// graphics context, pixel access, and a fixture that checks every platform object made
// in a test is gone at its end.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_graphics.h"
#include "appkit/ns_graphics_context.h"
#include "appkit/ns_image.h"
#include "coregraphics/cg_bitmap_context.h"
#include "foundation/ns_array.h"
#include "foundation/ns_data.h"
#include "foundation/ns_dictionary.h"
#include "foundation/ns_string.h"
#include "objc/objc.h"
#include "support/books.h"

namespace nsimagetest {

template <class T>
using Ref = objc::Ref<T>;

template <class T>
Ref<T> adopt(T* p) {
  return Ref<T>::adopt(p);
}

// Premultiplied R, G, B, A bytes.
struct RGBA {
  int r = 0, g = 0, b = 0, a = 0;
  bool operator==(const RGBA&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const RGBA& p) {
  return o << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

inline bool near(const RGBA& x, const RGBA& y, int tolerance) {
  return std::abs(x.r - y.r) <= tolerance && std::abs(x.g - y.g) <= tolerance &&
         std::abs(x.b - y.b) <= tolerance && std::abs(x.a - y.a) <= tolerance;
}

constexpr RGBA kRed{255, 0, 0, 255};
constexpr RGBA kGreen{0, 255, 0, 255};
constexpr RGBA kBlue{0, 0, 255, 255};
constexpr RGBA kWhite{255, 255, 255, 255};
constexpr RGBA kClear{0, 0, 0, 0};

// A new premultiplied RGBA bitmap (caller releases) whose pixel (x, row) is
// pixel(x, row), rows counted from the top.
inline NSBitmapImageRep* makeBitmap(NSInteger w, NSInteger h,
                                    const std::function<RGBA(int x, int row)>& pixel) {
  NSBitmapImageRep* rep =
      NSBitmapImageRep::alloc()
          ->initWithBitmapDataPlanes_pixelsWide_pixelsHigh_bitsPerSample_samplesPerPixel_hasAlpha_isPlanar_colorSpaceName_bytesPerRow_bitsPerPixel(
              nullptr, w, h, 8, 4, YES, NO, NSCalibratedRGBColorSpace, 0, 32);
  if (!rep) return nullptr;
  for (int row = 0; row < h; ++row) {
    uint8_t* p = rep->bitmapData() + row * rep->bytesPerRow();
    for (int x = 0; x < w; ++x) {
      const RGBA c = pixel(x, row);
      p[4 * x + 0] = uint8_t(c.r);
      p[4 * x + 1] = uint8_t(c.g);
      p[4 * x + 2] = uint8_t(c.b);
      p[4 * x + 3] = uint8_t(c.a);
    }
  }
  return rep;
}

inline NSBitmapImageRep* makeSolidBitmap(NSInteger w, NSInteger h, RGBA c) {
  return makeBitmap(w, h, [c](int, int) { return c; });
}

// Pixel (x, row) of an 8-bit RGBA bitmap.
inline RGBA bitmapPixel(NSBitmapImageRep* rep, int x, int row) {
  const uint8_t* p = rep->bitmapData() + row * rep->bytesPerRow() + 4 * x;
  return {p[0], p[1], p[2], p[3]};
}

// A premultiplied RGBA bitmap context made the current NSGraphicsContext for the
// canvas's lifetime; the previous context comes back afterwards.
class Canvas {
 public:
  Canvas(size_t w, size_t h, RGBA fill = kClear) : w_(w), h_(h) {
    Ref<CGColorSpace> space = adopt(CGColorSpaceCreateDeviceRGB());
    port_ = adopt(
        CGBitmapContextCreate(nullptr, w, h, 8, 0, space.get(), kCGImageAlphaPremultipliedLast));
    for (size_t row = 0; row < h; ++row)
      for (size_t x = 0; x < w; ++x) set(int(x), int(row), fill);
    context_ = adopt(NSGraphicsContext::alloc()->initWithGraphicsPort_flipped(port_.get(), NO));
    previous_ = Ref<NSGraphicsContext>::retain(NSGraphicsContext::currentContext());
    NSGraphicsContext::setCurrentContext(context_.get());
  }
  ~Canvas() { NSGraphicsContext::setCurrentContext(previous_.get()); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  RGBA at(int x, int row) const {
    const uint8_t* p = bytes(x, row);
    return {p[0], p[1], p[2], p[3]};
  }
  void set(int x, int row, RGBA c) {
    uint8_t* p = const_cast<uint8_t*>(bytes(x, row));
    p[0] = uint8_t(c.r);
    p[1] = uint8_t(c.g);
    p[2] = uint8_t(c.b);
    p[3] = uint8_t(c.a);
  }
  CGContextRef port() const { return port_.get(); }
  NSGraphicsContext* context() const { return context_.get(); }
  size_t width() const { return w_; }
  size_t height() const { return h_; }

 private:
  const uint8_t* bytes(int x, int row) const {
    return static_cast<const uint8_t*>(CGBitmapContextGetData(port_.get())) +
           size_t(row) * CGBitmapContextGetBytesPerRow(port_.get()) + size_t(x) * 4;
  }
  size_t w_, h_;
  Ref<CGContext> port_;
  Ref<NSGraphicsContext> context_;
  Ref<NSGraphicsContext> previous_;
};

// Checks that the objects a test made are all released by its end, and that no
// graphics context is left current.
class BooksTest : public voq::test::BooksTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(NSGraphicsContext::currentContext(), nullptr);
    NSGraphicsContext::setCurrentContext(nullptr);
    voq::test::BooksTest::TearDown();
  }
};

inline std::string testdata(const std::string& relative) {
  const char* root = std::getenv("VOQ_TESTDATA");
  return std::string(root ? root : "") + "/" + relative;
}

inline NSData* fileData(const std::string& path) {
  return NSData::dataWithContentsOfFile(NSString::stringWithUTF8String(path.c_str()));
}

}  // namespace nsimagetest
