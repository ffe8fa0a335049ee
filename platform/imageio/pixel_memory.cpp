#include "imageio/pixel_memory.h"

#include <sys/mman.h>

#include <cstdlib>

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

}  // namespace

uint8_t* allocatePixelMemory(size_t bytes, size_t* reserved) {
  *reserved = bytes;
  if (bytes < kMappedFrom) return static_cast<uint8_t*>(std::malloc(bytes));
  if (bytes > SIZE_MAX - kHugePage) return nullptr;
  const size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  madvise(p, length, MADV_HUGEPAGE);  // advice only: small pages when the system has none
  *reserved = length;
  return static_cast<uint8_t*>(p);
}

void freePixelMemory(uint8_t* memory, size_t reserved) {
  if (!memory) return;
  if (reserved < kMappedFrom) return std::free(memory);
  munmap(memory, reserved);
}

}  // namespace voq::imageio
