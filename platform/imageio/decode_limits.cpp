/*
 * Keeps the process-wide decode limits and measures declared sizes against them. The ceiling is
 * read from the environment once, on first use, and the limits in force start out equal to it. The
 * setter clamps each value to that ceiling, and the getter copies the whole set under a mutex, so
 * a check works on one consistent set. A budget keeps the byte limit in force at its construction
 * and adds up what is taken from it.
 */
#include "imageio/decode_limits.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>

#include "imageio/decode_failure.h"

namespace voq::imageio {
namespace {

// A decimal setting below the built-in value lowers it; anything else leaves it.
template <typename T>
void lowerFromEnvironment(const char* name, T* value) {
  const char* text = std::getenv(name);
  // strtoull skips blanks and accepts a sign, turning -1 into a huge number, so the first
  // character must be a digit.
  if (!text || *text < '0' || *text > '9') return;
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text, &end, 10);
  // Overflow sets errno, and trailing text stops the parse early: 64k changes nothing.
  if (errno || *end) return;
  // Comparing before the cast ensures that v fits T, also for the 32-bit limits.
  if (v < *value) *value = static_cast<T>(v);
}

DecodeLimits readCeiling() {
  DecodeLimits l;
  lowerFromEnvironment("VOQ_IMAGE_LIMIT_SIDE", &l.maxSide);
  lowerFromEnvironment("VOQ_IMAGE_LIMIT_PIXELS", &l.maxPixels);
  lowerFromEnvironment("VOQ_IMAGE_LIMIT_BYTES", &l.maxBytes);
  lowerFromEnvironment("VOQ_IMAGE_LIMIT_METADATA", &l.maxMetadataBytes);
  lowerFromEnvironment("VOQ_IMAGE_LIMIT_SCANS", &l.maxScans);
  lowerFromEnvironment("VOQ_IMAGE_LIMIT_FRAMES", &l.maxFrames);
  return l;
}

std::mutex& limitsLock() {
  static std::mutex m;
  return m;
}
DecodeLimits& current() {
  // The reference is to shared state, so both callers hold limitsLock() while they use it.
  static DecodeLimits limits = ceilingDecodeLimits();
  return limits;
}

std::string count(uint64_t n) { return std::to_string(n); }

}  // namespace

DecodeLimits ceilingDecodeLimits() {
  static const DecodeLimits ceiling = readCeiling();
  return ceiling;
}

DecodeLimits decodeLimits() {
  std::lock_guard guard(limitsLock());
  return current();
}

void setDecodeLimits(const DecodeLimits& limits) {
  const DecodeLimits c = ceilingDecodeLimits();
  DecodeLimits held;
  held.maxSide = std::min(limits.maxSide, c.maxSide);
  held.maxPixels = std::min(limits.maxPixels, c.maxPixels);
  held.maxBytes = std::min(limits.maxBytes, c.maxBytes);
  held.maxMetadataBytes = std::min(limits.maxMetadataBytes, c.maxMetadataBytes);
  held.maxScans = std::min(limits.maxScans, c.maxScans);
  held.maxFrames = std::min(limits.maxFrames, c.maxFrames);
  std::lock_guard guard(limitsLock());
  current() = held;
}

bool fitsLimits(uint64_t w, uint64_t h, uint64_t bitsPerPixel, size_t* bytesPerRow,
                size_t* totalBytes) {
  if (w == 0 || h == 0 || bitsPerPixel == 0 || bitsPerPixel > 1024) {
    noteDamage("an image of " + count(w) + " x " + count(h) + " pixels");
    return false;
  }
  const DecodeLimits limits = decodeLimits();
  const std::string size = count(w) + " x " + count(h) + " pixels";
  if (w > limits.maxSide || h > limits.maxSide) {
    noteLimit(size + " exceed the limit of " + count(limits.maxSide) + " pixels a side");
    return false;
  }
  // Both sides are below 2^32 now, so their product cannot overflow.
  if (w * h > limits.maxPixels) {
    noteLimit(size + " exceed the limit of " + count(limits.maxPixels) + " pixels a frame");
    return false;
  }
  // Rounds up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2.
  const uint64_t row = (w * bitsPerPixel + 7) / 8;
  // Dividing avoids forming row * h before it is known to fit; h is not zero here.
  if (row > limits.maxBytes / h) {
    noteLimit(size + " of " + count(bitsPerPixel) + " bits exceed the limit of " +
              count(limits.maxBytes) + " bytes an image");
    return false;
  }
  if (bytesPerRow) *bytesPerRow = static_cast<size_t>(row);
  if (totalBytes) *totalBytes = static_cast<size_t>(row * h);
  return true;
}

bool fitsMetadataLimit(uint64_t bytes) { return bytes <= decodeLimits().maxMetadataBytes; }

DecodeBudget::DecodeBudget() : limit_(decodeLimits().maxBytes) {}

bool DecodeBudget::take(uint64_t bytes) {
  // used_ stays at or below limit_, so this subtraction cannot wrap, while used_ + bytes could. A
  // refusal leaves used_ as it was.
  if (bytes > limit_ - used_) {
    noteLimit("its frames or pages together need more than the limit of " + count(limit_) +
              " bytes an image");
    return false;
  }
  used_ += bytes;
  return true;
}

}  // namespace voq::imageio
