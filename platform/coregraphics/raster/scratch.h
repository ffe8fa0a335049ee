// Reusable per-thread working memory. Fresh large blocks cost a page fault per 4 KiB
// on first touch, so the compositor and the resampler borrow from a small per-thread
// cache instead; the contents of a borrowed block are undefined.
#pragma once

#include <cstddef>
#include <cstdint>

#include "coregraphics/raster/aligned_buffer.h"

namespace cg::raster {

class Scratch {
 public:
  // Empty (data() null) when the memory cannot be had.
  static Scratch borrow(size_t bytes);

  Scratch() = default;
  Scratch(Scratch&& other) noexcept = default;
  Scratch& operator=(Scratch&& other) noexcept;
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch();

  uint8_t* data() const { return buffer_.data(); }
  explicit operator bool() const { return buffer_.data() != nullptr; }

  // Blocks kept by this thread, and their bytes (for tests).
  static size_t cachedBlocks();
  static size_t cachedBytes();
  // Frees this thread's cache.
  static void trim();

 private:
  void giveBack();
  AlignedBuffer buffer_;
};

}  // namespace cg::raster
