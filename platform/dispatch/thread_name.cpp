#include "dispatch/thread_name.h"

#include <cerrno>
#include <cstring>

#ifndef VOQ_OLDER_SYSTEM

int pthread_setname_np(const char* name) {
  if (!name) return EINVAL;
  size_t length = strnlen(name, kVOQThreadNameLimit + 1);
  if (length > kVOQThreadNameLimit) {
    length = kVOQThreadNameLimit;
    // Not in the middle of a character: back over its continuation bytes.
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
  }
  char kept[kVOQThreadNameLimit + 1] = {};
  std::memcpy(kept, name, length);
  return pthread_setname_np(pthread_self(), kept);
}

#endif
