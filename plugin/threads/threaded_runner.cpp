#include "threads/threaded_runner.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "carbon/timing.h"
#include "dispatch/dispatch.h"
#include "dispatch/thread_name.h"
#include "frame/rb/rb_entry_points.h"

namespace voq {

namespace {

constexpr size_t kWorkerStackSize = 0x200000;

// The task's mutex: zero-filled on the heap and initialised with default attributes,
// given back when the run is over. Null when it cannot be had; `done` then passes with
// atomic release and acquire instead, so the worker's results are still seen whole.
class TaskMutex {
 public:
  TaskMutex() : mutex_(static_cast<pthread_mutex_t*>(std::calloc(1, sizeof(pthread_mutex_t)))) {
    if (mutex_ && pthread_mutex_init(mutex_, nullptr) != 0) {
      std::free(mutex_);
      mutex_ = nullptr;
    }
  }
  TaskMutex(const TaskMutex&) = delete;
  TaskMutex& operator=(const TaskMutex&) = delete;
  ~TaskMutex() {
    if (!mutex_) return;
    pthread_mutex_destroy(mutex_);
    std::free(mutex_);
  }
  pthread_mutex_t* get() const { return mutex_; }

 private:
  pthread_mutex_t* mutex_;
};

void MarkDone(ThreadedTask* task) {
  if (pthread_mutex_t* mutex = task->mutex) {
    pthread_mutex_lock(mutex);
    task->done = 1;
    pthread_mutex_unlock(mutex);
  } else {
    std::atomic_ref<uint8_t>(task->done).store(1, std::memory_order_release);
  }
}

bool IsDone(ThreadedTask* task) {
  if (pthread_mutex_t* mutex = task->mutex) {
    pthread_mutex_lock(mutex);
    const bool done = task->done != 0;
    pthread_mutex_unlock(mutex);
    return done;
  }
  return std::atomic_ref<uint8_t>(task->done).load(std::memory_order_acquire) != 0;
}

// One millisecond from now, on the monotonic clock.
void Pause() {
  AbsoluteTime until = AddDurationToAbsolute(durationMillisecond, UpTime());
  MPDelayUntil(&until);
}

// The calling thread's side of a started run: the host gets time before, during and
// after the work.
void WaitForWorker(ThreadedTask* task) {
  REALYieldToRB();
  while (!IsDone(task)) {
    REALYieldToRB();
    Pause();
    if (task->idle) task->idle(task->job);
  }
  REALYieldToRB();
  if (task->idle) task->idle(task->job);
}

void Prepare(ThreadedTask* task, const void* job, ThreadedFunction work, ThreadedFunction idle,
             const TaskMutex& mutex) {
  task->job = job;
  task->work = work;
  task->idle = idle;
  task->mutex = mutex.get();
}

// The storage a submitted block shares with the frame that submitted it: one reference
// each, so the task outlives whichever of them is done with it last.
using BlockStorage = std::shared_ptr<ThreadedTask>;

void RunBlock(void* context) {
  std::unique_ptr<BlockStorage> block(static_cast<BlockStorage*>(context));
  threadfunction(block->get());
}

}  // namespace

void* threadfunction(void* task) {
  auto* run = static_cast<ThreadedTask*>(task);
  if (run->work) run->work(run->job);
  MarkDone(run);
  return nullptr;
}

void RunThreadedBlocks(const void* job, ThreadedFunction work, ThreadedFunction idle) {
  dispatch_queue_t queue = dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0);
  if (!queue) return;
  BlockStorage storage;
  std::unique_ptr<BlockStorage> block;
  try {
    storage = std::make_shared<ThreadedTask>();
    block = std::make_unique<BlockStorage>(storage);
  } catch (const std::bad_alloc&) {
    return;  // as a thread that cannot be started: the work does not run
  }
  TaskMutex mutex;
  ThreadedTask* task = storage.get();
  Prepare(task, job, work, idle, mutex);
  task->started = 1;
  dispatch_async_f(queue, block.release(), RunBlock);
  WaitForWorker(task);
}

void RunThreaded(const void* job, ThreadedFunction work, ThreadedFunction idle) {
  if (dispatch_async_f && dispatch_get_global_queue) {
    RunThreadedBlocks(job, work, idle);
    return;
  }
  ThreadedTask task;
  TaskMutex mutex;
  Prepare(&task, job, work, idle, mutex);
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return;
  pthread_attr_setstacksize(&attributes, kWorkerStackSize);
  const int created = pthread_create(&task.thread, &attributes, threadfunction, &task);
  pthread_attr_destroy(&attributes);
  if (created != 0) return;
  task.started = 1;
  WaitForWorker(&task);
  pthread_join(task.thread, nullptr);
  task.thread = {};
  task.started = 0;
}

void SetThreadName(const char* name) {
  // The platform's one-argument form, not glibc's.
  int (*setName)(const char*) = &pthread_setname_np;
  if (setName) setName(name);
}

}  // namespace voq
