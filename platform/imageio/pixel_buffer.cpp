/*
 * Works out the row length of meshed images and manages the memory behind them, with two atomic
 * counters following the owned bytes. A PixelBuffer's layout is filled in first; allocate then
 * turns its total size into a ByteBuffer. An owned buffer is counted when allocated and uncounted
 * through shrink and reset, so size_ must stay equal to the counted amount.
 */
#include "imageio/pixel_buffer.h"

#include <atomic>
#include <cstdlib>

#include "imageio/decode_failure.h"
#include "imageio/decode_limits.h"
#include "imageio/pixel_memory.h"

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
    // Rows round up to whole bytes: 5 RGB pixels of 1 bit make 15 bits, and (15 + 7) / 8 gives 2.
    l.bytesPerRow = (static_cast<size_t>(w) * l.bitsPerPixel + 7) / 8;
  }
  return l;
}

namespace {

std::atomic<uint64_t> g_inUse{0}, g_peak{0};

void account(int64_t delta) {
  // A negative delta becomes a huge unsigned value whose addition wraps round to the right total.
  // In the loop below, a failed exchange reloads peak, so it stops once another thread has stored
  // a higher one.
  const uint64_t now = g_inUse.fetch_add(uint64_t(delta)) + uint64_t(delta);
  uint64_t peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

PixelMemory pixelMemory() { return {g_inUse.load(), g_peak.load()}; }

void resetPixelMemoryPeak() { g_peak.store(g_inUse.load()); }

ByteBuffer ByteBuffer::allocate(size_t size, bool zeroed) {
  ByteBuffer b;
  if (size == 0) return b;
  uint8_t* p = allocatePixelMemory(size, zeroed, &b.mapped_);
  if (!p) return b;
  b.owned_ = true;
  b.data_ = p;
  b.size_ = size;
  account(int64_t(size));
  return b;
}

ByteBuffer ByteBuffer::borrow(uint8_t* bytes, size_t size) {
  ByteBuffer b;
  b.data_ = bytes;
  b.size_ = bytes ? size : 0;
  return b;
}

void ByteBuffer::shrink(size_t size) {
  if (!owned_ || size == 0 || size >= size_) return;
  if (uint8_t* p = shrinkPixelMemory(data_, mapped_, size, &mapped_)) {
    // The difference must be counted before size_ is overwritten; if shrinking fails, block, size
    // and count stay as they were.
    account(-int64_t(size_ - size));
    data_ = p;
    size_ = size;
  }
}

void ByteBuffer::reset() {
  if (owned_) {
    freePixelMemory(data_, mapped_);
    account(-int64_t(size_));
  }
  owned_ = false;
  data_ = nullptr;
  size_ = 0;
  mapped_ = 0;
}

bool PixelBuffer::allocate(bool zeroed) {
  bytes = ByteBuffer::allocate(layout.totalBytes(), zeroed);
  if (!bytes) noteOutOfMemory(layout.totalBytes());
  return static_cast<bool>(bytes);
}

}  // namespace voq::imageio
