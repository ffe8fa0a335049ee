// The global queues: one object per priority, each naming its band of the work pool.
// A build for an older system leaves both functions out, so their weak symbols stay
// unresolved (null) there.
#include "dispatch/dispatch.h"
#include "dispatch/work_pool.h"

struct dispatch_queue_s {
  int band;
};

#ifndef VOQ_OLDER_SYSTEM

namespace {

dispatch_queue_s gHigh{0}, gDefault{1}, gLow{2}, gBackground{3};

}  // namespace

dispatch_queue_t dispatch_get_global_queue(intptr_t identifier, uintptr_t flags) {
  if (flags != 0) return nullptr;
  switch (identifier) {
    case DISPATCH_QUEUE_PRIORITY_HIGH:
      return &gHigh;
    case DISPATCH_QUEUE_PRIORITY_DEFAULT:
      return &gDefault;
    case DISPATCH_QUEUE_PRIORITY_LOW:
      return &gLow;
    case DISPATCH_QUEUE_PRIORITY_BACKGROUND:
      return &gBackground;
    default:
      return nullptr;
  }
}

void dispatch_async_f(dispatch_queue_t queue, void* context, dispatch_function_t work) {
  if (!queue || !work) return;
  voqdispatch::WorkPool::shared().submit(queue->band, context, work);
}

#endif
