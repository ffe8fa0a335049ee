// Naming the calling thread, in the one-argument form of 10.6:
//
//   pthread_setname_np("NSImageLoad");
//
// Linux keeps 15 bytes of a thread's name: a longer name is cut to fit (at a UTF-8
// character boundary) rather than refused. A weak symbol, like the dispatch functions:
// a build for an older system (VOQ_OLDER_SYSTEM) leaves it out, so code that must also
// run there tests its address first. The glibc form, pthread_setname_np(thread, name),
// stays as it is beside it.
#pragma once

#include <pthread.h>

#include <cstddef>

#include "objc/types.h"

// 0, EINVAL for a null name, or the system's error.
VOQ_EXPORT int pthread_setname_np(const char* name) __attribute__((weak));

// The bytes of a thread name the system keeps.
inline constexpr size_t kVOQThreadNameLimit = 15;
