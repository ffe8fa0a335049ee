// How the pixels of images and bitmap contexts are laid out in memory.
#pragma once

#include <bit>
#include <cstdint>

enum CGImageAlphaInfo : uint32_t {
  kCGImageAlphaNone = 0,
  kCGImageAlphaPremultipliedLast = 1,   // R,G,B,A (premultiplied)
  kCGImageAlphaPremultipliedFirst = 2,  // A,R,G,B (premultiplied)
  kCGImageAlphaLast = 3,                // R,G,B,A
  kCGImageAlphaFirst = 4,               // A,R,G,B
  kCGImageAlphaNoneSkipLast = 5,        // R,G,B,x
  kCGImageAlphaNoneSkipFirst = 6,       // x,R,G,B
  kCGImageAlphaOnly = 7,
};

using CGBitmapInfo = uint32_t;

constexpr CGBitmapInfo kCGBitmapAlphaInfoMask = 0x1F;
constexpr CGBitmapInfo kCGBitmapFloatComponents = 1u << 8;
constexpr CGBitmapInfo kCGBitmapFloatInfoMask = 0xF00;
constexpr CGBitmapInfo kCGBitmapByteOrderMask = 0x7000;
constexpr CGBitmapInfo kCGBitmapByteOrderDefault = 0u << 12;
constexpr CGBitmapInfo kCGBitmapByteOrder16Little = 1u << 12;
constexpr CGBitmapInfo kCGBitmapByteOrder32Little = 2u << 12;
constexpr CGBitmapInfo kCGBitmapByteOrder16Big = 3u << 12;
constexpr CGBitmapInfo kCGBitmapByteOrder32Big = 4u << 12;
constexpr CGBitmapInfo kCGBitmapByteOrder16Host = std::endian::native == std::endian::little
                                                      ? kCGBitmapByteOrder16Little
                                                      : kCGBitmapByteOrder16Big;
constexpr CGBitmapInfo kCGBitmapByteOrder32Host = std::endian::native == std::endian::little
                                                      ? kCGBitmapByteOrder32Little
                                                      : kCGBitmapByteOrder32Big;
