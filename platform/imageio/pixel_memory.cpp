#include "imageio/pixel_memory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <mutex>
#include <utility>

namespace voq::imageio {
namespace {

constexpr size_t kHugePage = 2u << 20;
// The address sanitizer watches heap blocks only: its builds keep every buffer on the
// heap, so that overruns of large ones are caught too.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kMappedFrom = SIZE_MAX;
#else
constexpr size_t kMappedFrom = 4u << 20;
#endif

// Only buffers of photographs' size are kept: smaller ones, such as a GIF's indices,
// are freed just before the encoded data is copied, when keeping them would add to the
// peak.
constexpr size_t kKeptFrom = 32u << 20;

size_t roundedToHugePages(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

// The last mapping given back, for the next buffer of about its size.
struct Mapping {
  uint8_t* memory = nullptr;
  size_t length = 0;
};
std::mutex gKeptLock;
Mapping gKept;

}  // namespace

uint8_t* allocatePixelMemory(size_t bytes, bool zeroed, size_t* mapped) {
  *mapped = 0;
  if (bytes < kMappedFrom)
    return static_cast<uint8_t*>(zeroed ? std::calloc(bytes, 1) : std::malloc(bytes));
  if (bytes > SIZE_MAX - kHugePage) return nullptr;
  const size_t length = roundedToHugePages(bytes);
  Mapping kept;
  {
    std::lock_guard lock(gKeptLock);
    kept = std::exchange(gKept, Mapping{});
  }
  // The kept mapping serves a buffer of at least half its length that need not be
  // zero (a fresh mapping is zero without a byte written); one that does not serve is
  // given back before a new one is made, so that it never adds to that peak.
  if (kept.memory && !zeroed && kept.length >= length && kept.length / 2 <= length) {
    *mapped = kept.length;
    return kept.memory;
  }
  if (kept.memory) munmap(kept.memory, kept.length);
  void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  madvise(p, length, MADV_HUGEPAGE);  // advice only: small pages when the system has none
  *mapped = length;
  return static_cast<uint8_t*>(p);
}

void freePixelMemory(uint8_t* memory, size_t mapped) {
  if (!memory) return;
  if (mapped == 0) return std::free(memory);
  if (mapped < kKeptFrom) {
    munmap(memory, mapped);
    return;
  }
  Mapping previous;
  {
    std::lock_guard lock(gKeptLock);
    previous = std::exchange(gKept, Mapping{memory, mapped});
  }
  if (previous.memory) munmap(previous.memory, previous.length);
}

uint8_t* shrinkPixelMemory(uint8_t* memory, size_t mapped, size_t bytes, size_t* newMapped) {
  if (mapped == 0) {
    *newMapped = 0;
    return static_cast<uint8_t*>(std::realloc(memory, bytes));
  }
  const size_t length = roundedToHugePages(bytes);
  if (length < mapped) munmap(memory + length, mapped - length);
  *newMapped = length < mapped ? length : mapped;
  return memory;
}

}  // namespace voq::imageio
