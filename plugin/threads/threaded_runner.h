// RunThreaded: blocking work on another thread while the host keeps running. To its
// caller it is an ordinary blocking call; meanwhile the calling thread yields to the
// host (REALYieldToRB) with a pause of 1 ms per cycle, so other host threads and timers
// run, and may call into the plug-in again (each run has its own task and mutex):
//
//   struct Job { NSData* input; NSImage* result; } job{data, nullptr};
//   RunThreaded(&job, [](const void* j) { ... decode into static_cast<Job*>(j)->result ... },
//               nullptr);
//   // job.result is ready here
//
// The work must not call the host or touch host objects; it finds what it needs in the
// job and leaves its results there. It runs on a thread of the global dispatch queue
// where the system has dispatch_async_f, otherwise on a new POSIX thread of its own.
#pragma once

#include <pthread.h>

#include <cstdint>

namespace voq {

using ThreadedFunction = void (*)(const void* job);

// The control record of one run, in RunThreaded's frame (on the dispatch path in the
// storage it shares with the worker).
struct ThreadedTask {
  pthread_t thread{};                // the worker (POSIX path only)
  pthread_mutex_t* mutex = nullptr;  // guards done; null when none could be had
  uint8_t started = 0;
  uint8_t done = 0;  // set once the work has returned
  const void* job = nullptr;
  ThreadedFunction work = nullptr;  // may be null: the run still completes
  ThreadedFunction idle = nullptr;  // on the calling thread after each cycle and at the end
};

// Runs work(job) on another thread and returns when it has finished; returns at once,
// without running it, when no thread could be started.
void RunThreaded(const void* job, ThreadedFunction work, ThreadedFunction idle);
// The same on the global dispatch queue of default priority; RunThreaded chooses it.
void RunThreadedBlocks(const void* job, ThreadedFunction work, ThreadedFunction idle);
// The POSIX worker's entry: runs the task's work, marks it done, returns null.
void* threadfunction(void* task);

// Names the calling thread where the system can (pthread_setname_np, linked weakly).
void SetThreadName(const char* name);

}  // namespace voq
