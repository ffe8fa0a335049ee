// The pool of worker threads behind the global dispatch queues. Internal to the
// platform: code outside it uses dispatch.h.
//
// Threads are started on demand, when work arrives and no pool thread is idle, up to
// kMaxThreads; a thread that finds no work for kIdleLifetime ends. Work is taken by
// priority band (0 highest), first in first out within a band. A work item that no
// thread can take because none could be started (the system refused, and the pool has
// none) runs on the submitting thread, so that no work is ever lost.
//
// A child process made by fork starts with an empty pool: the parent's threads are not
// there, and what was queued belongs to the parent.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace voqdispatch {

using WorkFunction = void (*)(void*);

class WorkPool {
 public:
  static constexpr int kBands = 4;
  static constexpr size_t kMaxThreads = 64;
  static constexpr std::chrono::seconds kIdleLifetime{5};

  // The process's pool.
  static WorkPool& shared();
  WorkPool();

  void submit(int band, void* context, WorkFunction work);

  uint64_t finished() const;
  size_t threads() const;

 private:
  struct Item {
    void* context;
    WorkFunction work;
  };
  // An idle pool thread, waiting on a condition of its own (on its own stack), so that a
  // forked child, which forgets the idle threads, never touches a condition that threads
  // now missing were waiting on.
  struct Idler;

  void serve();
  // The next item by priority; false when there is none. Called with lock_ held.
  bool take(Item* item);
  // Runs what is queued on this thread; called with lock_ held, returns with it held.
  void runQueued(std::unique_lock<std::mutex>& held);
  bool startThread();
  void forgetThreadsAfterFork();

  mutable std::mutex lock_;
  std::deque<Item> bands_[kBands];
  size_t threads_ = 0;
  std::vector<Idler*> idle_;
  uint64_t finished_ = 0;
};

}  // namespace voqdispatch
