// The pixel buffer the codecs decode into and encode from: one image of samples in a
// layout that NSBitmapImageRep can adopt as it is.
//
// Samples of 16 bits are stored in the machine's byte order. Grey is "white" gray:
// 0 is black. CMYK is stored as ink amounts (0 = no ink). Rows are bytesPerRow apart;
// planar data holds one plane per sample, each bytesPerRow * height bytes, colour
// planes first and alpha last.
#pragma once

#include "imageio/imageio_api.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace voq::imageio {

enum class ColorModel : uint8_t { Gray, RGB, CMYK };

constexpr int colorSamplesOf(ColorModel m) {
  return m == ColorModel::Gray ? 1 : m == ColorModel::RGB ? 3 : 4;
}

struct PixelLayout {
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t bitsPerSample = 8;    // 1, 2, 4, 8 or 16 in decoded buffers
  uint8_t samplesPerPixel = 3;  // colour samples plus alpha
  uint16_t bitsPerPixel = 24;   // meshed: at least bitsPerSample * samplesPerPixel
  ColorModel model = ColorModel::RGB;
  bool hasAlpha = false;
  bool alphaFirst = false;
  bool premultiplied = false;
  bool planar = false;
  size_t bytesPerRow = 0;  // per plane

  int colorSamples() const { return colorSamplesOf(model); }
  int planes() const { return planar ? samplesPerPixel : 1; }
  size_t bytesPerPlane() const { return bytesPerRow * height; }
  size_t totalBytes() const { return bytesPerPlane() * static_cast<size_t>(planes()); }
};

// A layout of w x h meshed pixels, alpha last and not premultiplied, with the minimum
// row length; nullopt when the parameters make no sense or (with enforceLimits) the
// image is larger than the decode limits allow.
VOQ_IMAGEIO_API std::optional<PixelLayout> meshedLayout(uint32_t w, uint32_t h, ColorModel model,
                                                        bool alpha, int bitsPerSample,
                                                        bool enforceLimits = true);

// Bytes, owned (uninitialised unless asked) or borrowed from memory the caller keeps
// alive; moves but does not copy. Owned bytes come from pixel_memory.h: small blocks
// from malloc (zeroed ones from calloc), large ones fresh mappings; either way zeroed
// large blocks are fresh pages that cost nothing until they are written, so the blank
// rest of an image whose data ends early is never written.
class VOQ_IMAGEIO_API ByteBuffer {
 public:
  ByteBuffer() = default;
  ByteBuffer(ByteBuffer&& other) noexcept { *this = std::move(other); }
  ByteBuffer& operator=(ByteBuffer&& other) noexcept {
    if (this != &other) {
      reset();
      owned_ = std::exchange(other.owned_, false);
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      mapped_ = std::exchange(other.mapped_, 0);
    }
    return *this;
  }
  ~ByteBuffer() { reset(); }
  // An empty buffer when the allocation fails.
  static ByteBuffer allocate(size_t size, bool zeroed);
  static ByteBuffer borrow(uint8_t* bytes, size_t size);
  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  bool owned() const { return owned_; }
  explicit operator bool() const { return data_ != nullptr; }
  // Gives back owned bytes past size (no-op for borrowed ones or a larger size).
  void shrink(size_t size);

 private:
  void reset();
  bool owned_ = false;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t mapped_ = 0;  // the mapping's length for owned large blocks (pixel_memory.h)
};

// What owned ByteBuffers hold: now, and the most at once since the last reset. Tests
// and benchmarks read it to see that a hostile file did not get the memory it declares.
struct PixelMemory {
  uint64_t inUse = 0;
  uint64_t peak = 0;
};
VOQ_IMAGEIO_API PixelMemory pixelMemory();
VOQ_IMAGEIO_API void resetPixelMemoryPeak();

struct VOQ_IMAGEIO_API PixelBuffer {
  PixelLayout layout;
  ByteBuffer bytes;

  // Allocates bytes for the layout (blank ones when zeroed); false, with the failure
  // noted, when that fails.
  bool allocate(bool zeroed = false);
  uint8_t* row(uint32_t y, int plane = 0) {
    return bytes.data() + static_cast<size_t>(plane) * layout.bytesPerPlane() +
           y * layout.bytesPerRow;
  }
  const uint8_t* row(uint32_t y, int plane = 0) const {
    return bytes.data() + static_cast<size_t>(plane) * layout.bytesPerPlane() +
           y * layout.bytesPerRow;
  }
  explicit operator bool() const { return static_cast<bool>(bytes); }
};

}  // namespace voq::imageio
