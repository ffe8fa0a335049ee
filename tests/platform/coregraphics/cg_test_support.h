// Helpers for the Core Graphics tests: owned references, pixel access, and a fixture
// that checks every platform object made in a test is gone at its end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "coregraphics/cg_bitmap_context.h"
#include "objc/objc.h"
#include "support/books.h"

namespace cgtest {

template <class T>
using Ref = objc::Ref<T>;

template <class T>
Ref<T> adopt(T* p) {
  return Ref<T>::adopt(p);
}

inline Ref<CGColorSpace> rgb() { return adopt(CGColorSpaceCreateDeviceRGB()); }
inline Ref<CGColorSpace> gray() { return adopt(CGColorSpaceCreateDeviceGray()); }

// Bytes of pixel (x, row) where row counts from the top of memory.
inline std::vector<uint8_t> pixelBytes(CGContextRef c, size_t x, size_t row) {
  size_t bpp = CGBitmapContextGetBitsPerPixel(c) / 8;
  const uint8_t* p = static_cast<const uint8_t*>(CGBitmapContextGetData(c)) +
                     row * CGBitmapContextGetBytesPerRow(c) + x * bpp;
  return std::vector<uint8_t>(p, p + bpp);
}

// Premultiplied R, G, B, A of a pixel of an RGBA (R,G,B,A bytes) context.
struct RGBA {
  int r, g, b, a;
  bool operator==(const RGBA&) const = default;
};

inline RGBA rgbaAt(CGContextRef c, size_t x, size_t row) {
  auto v = pixelBytes(c, x, row);
  return {v[0], v[1], v[2], v[3]};
}

inline std::ostream& operator<<(std::ostream& o, const RGBA& p) {
  return o << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

// An RGBA premultiplied context of its own memory.
inline Ref<CGContext> rgbaContext(size_t w, size_t h) {
  auto space = rgb();
  return adopt(
      CGBitmapContextCreate(nullptr, w, h, 8, 0, space.get(), kCGImageAlphaPremultipliedLast));
}

// An image over a copy of the given bytes.
inline Ref<CGImage> imageFromBytes(const std::vector<uint8_t>& bytes, size_t w, size_t h,
                                   size_t bpc, size_t bpp, size_t bpr, CGColorSpaceRef space,
                                   CGBitmapInfo info) {
  cg::AlignedBuffer copy = cg::AlignedBuffer::allocate(bytes.size(), true);
  std::memcpy(copy.data(), bytes.data(), bytes.size());
  auto provider = adopt(CGDataProvider::alloc()->initWithBuffer(std::move(copy)));
  return adopt(CGImageCreate(w, h, bpc, bpp, bpr, space, info, provider.get(), nullptr, true,
                             kCGRenderingIntentDefault));
}

// Checks that the objects a test made are all released by its end.
using BooksTest = voq::test::BooksTest;

}  // namespace cgtest
