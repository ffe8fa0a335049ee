#include "imageio/decode_limits.h"

#include <atomic>
#include <mutex>

namespace voq::imageio {
namespace {

std::mutex& limitsLock() {
  static std::mutex m;
  return m;
}
DecodeLimits& current() {
  static DecodeLimits limits;
  return limits;
}

}  // namespace

DecodeLimits decodeLimits() {
  std::lock_guard guard(limitsLock());
  return current();
}

void setDecodeLimits(const DecodeLimits& limits) {
  std::lock_guard guard(limitsLock());
  current() = limits;
}

bool fitsLimits(uint64_t w, uint64_t h, uint64_t bitsPerPixel, size_t* bytesPerRow,
                size_t* totalBytes) {
  if (w == 0 || h == 0 || bitsPerPixel == 0 || bitsPerPixel > 1024) return false;
  DecodeLimits limits = decodeLimits();
  // Each factor is below 2^32 and their product is checked before use.
  if (w > (uint64_t(1) << 32) || h > (uint64_t(1) << 32)) return false;
  if (w > limits.maxPixels / h) return false;
  uint64_t rowBits = w * bitsPerPixel;
  uint64_t row = (rowBits + 7) / 8;
  if (row > limits.maxBytes / h) return false;
  if (bytesPerRow) *bytesPerRow = static_cast<size_t>(row);
  if (totalBytes) *totalBytes = static_cast<size_t>(row * h);
  return true;
}

}  // namespace voq::imageio
