#include "imageio/pixel_buffer.h"

#include <cstring>
#include <new>

#include "imageio/decode_limits.h"

namespace voq::imageio {

std::optional<PixelLayout> meshedLayout(uint32_t w, uint32_t h, ColorModel model, bool alpha,
                                        int bitsPerSample, bool enforceLimits) {
  if (bitsPerSample != 1 && bitsPerSample != 2 && bitsPerSample != 4 && bitsPerSample != 8 &&
      bitsPerSample != 16)
    return std::nullopt;
  PixelLayout l;
  l.width = w;
  l.height = h;
  l.model = model;
  l.hasAlpha = alpha;
  l.bitsPerSample = static_cast<uint8_t>(bitsPerSample);
  l.samplesPerPixel = static_cast<uint8_t>(colorSamplesOf(model) + (alpha ? 1 : 0));
  l.bitsPerPixel = static_cast<uint16_t>(l.bitsPerSample * l.samplesPerPixel);
  if (enforceLimits) {
    if (!fitsLimits(w, h, l.bitsPerPixel, &l.bytesPerRow)) return std::nullopt;
  } else {
    if (w == 0 || h == 0) return std::nullopt;
    l.bytesPerRow = (static_cast<size_t>(w) * l.bitsPerPixel + 7) / 8;
  }
  return l;
}

ByteBuffer ByteBuffer::allocate(size_t size, bool zeroed) {
  ByteBuffer b;
  if (size == 0) return b;
  size_t reserved = 0;
  uint8_t* memory = allocatePixelMemory(size, &reserved);
  if (!memory) return b;
  b.owned_ = std::unique_ptr<uint8_t[], PixelMemoryDeleter>(memory, PixelMemoryDeleter{reserved});
  b.data_ = memory;
  b.size_ = size;
  if (zeroed) std::memset(b.data_, 0, size);
  return b;
}

ByteBuffer ByteBuffer::borrow(uint8_t* bytes, size_t size) {
  ByteBuffer b;
  b.data_ = bytes;
  b.size_ = bytes ? size : 0;
  return b;
}

bool PixelBuffer::allocate(bool zeroed) {
  bytes = ByteBuffer::allocate(layout.totalBytes(), zeroed);
  return static_cast<bool>(bytes);
}

}  // namespace voq::imageio
