/*
 * Wraps the run time's block lookup and resets both results when it fails, so callers get null
 * with size 0.
 */
#include "host/api/memory_blocks.h"

#include "host/runtime/runtime.h"
#include "host/runtime/values/memory_blocks.h"

namespace voqhost {

void* memoryBlockBytes(const HostObject& block, intptr_t* size) {
  void* bytes = nullptr;
  intptr_t count = 0;
  if (!runtime() || !block || !memoryBlockContents(block.get(), &bytes, &count)) {
    bytes = nullptr;
    count = 0;
  }
  if (size) *size = count;
  return bytes;
}

}  // namespace voqhost
