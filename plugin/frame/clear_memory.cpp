#include "frame/clear_memory.h"

#include <cstdlib>

namespace voq {

void* AllocateClearMemory(long long count) {
  if (count < 1 || count > 0x7FFFFFFF) return nullptr;
  return std::calloc(static_cast<size_t>(count), 1);
}

void FreeMemoryNow(void* block) { std::free(block); }

}  // namespace voq
