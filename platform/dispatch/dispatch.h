// Grand Central Dispatch in its function form: the global concurrent queues and
// dispatch_async_f, over one process-wide pool of worker threads (work_pool.h).
//
//   dispatch_async_f(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0),
//                    context, work);  // work(context) runs soon on a pool thread
//
// Both functions are weak symbols: they arrived with 10.6, and a build for an older
// system (VOQ_OLDER_SYSTEM) leaves them out, so code that must also run there tests
// `dispatch_async_f` for null before calling it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "objc/types.h"

struct dispatch_queue_s;
using dispatch_queue_t = dispatch_queue_s*;
using dispatch_function_t = void (*)(void*);

// The identifiers of the four global queues. Work of a higher priority is taken first.
inline constexpr intptr_t DISPATCH_QUEUE_PRIORITY_HIGH = 2;
inline constexpr intptr_t DISPATCH_QUEUE_PRIORITY_DEFAULT = 0;
inline constexpr intptr_t DISPATCH_QUEUE_PRIORITY_LOW = -2;
inline constexpr intptr_t DISPATCH_QUEUE_PRIORITY_BACKGROUND = INT16_MIN;

// The global queue of that priority; null for any other identifier and for non-zero
// flags (reserved).
VOQ_EXPORT dispatch_queue_t dispatch_get_global_queue(intptr_t identifier, uintptr_t flags)
    __attribute__((weak));
// Submits work(context) and returns at once; a null queue or function submits nothing.
VOQ_EXPORT void dispatch_async_f(dispatch_queue_t queue, void* context, dispatch_function_t work)
    __attribute__((weak));

// For tests and benchmarks: work items the pool has finished since the process started,
// and the pool threads alive now. Present in every build (0 where dispatch is left out).
VOQ_EXPORT uint64_t VOQDispatchFinishedWorkItems();
VOQ_EXPORT size_t VOQDispatchPoolThreads();
