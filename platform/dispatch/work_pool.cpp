/*
 * Queues work in priority bands and runs it on detached threads that start on demand and end after
 * idling. submit() wakes an idle thread, leaves the item to busy ones, or starts a thread, which
 * loops in serve() until its wait times out. One mutex, lock_, guards the bands, the counts and
 * the idle list, and is dropped while a work item runs.
 */
#include "dispatch/work_pool.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <system_error>
#include <thread>

#include "dispatch/dispatch.h"

namespace voqdispatch {

struct WorkPool::Idler {
  std::condition_variable wake;
  bool woken = false;
};

WorkPool& WorkPool::shared() {
  // Lives as long as the process: detached pool threads use it until the very end.
  static WorkPool* pool = std::make_unique<WorkPool>().release();
  return *pool;
}

WorkPool::WorkPool() {
  // The lock is held across fork, so the child finds the pool's state whole.
  pthread_atfork([] { shared().lock_.lock(); }, [] { shared().lock_.unlock(); },
                 [] { shared().forgetThreadsAfterFork(); });
}

// Enters with lock_ already held by the fork's prepare handler and releases it. finished_ keeps
// the parent's count.
void WorkPool::forgetThreadsAfterFork() {
  for (std::deque<Item>& band : bands_) band.clear();
  threads_ = 0;
  idle_.clear();
  lock_.unlock();
}

void WorkPool::submit(int band, void* context, WorkFunction work) {
  std::unique_lock<std::mutex> held(lock_);
  bands_[std::clamp(band, 0, kBands - 1)].push_back(Item{context, work});
  if (!idle_.empty()) {
    // The thread that went idle last is woken. Taking it off the list here makes a second submit
    // wake a different one.
    Idler* idler = idle_.back();
    idle_.pop_back();
    idler->woken = true;
    idler->wake.notify_one();
    return;
  }
  // Busy threads take the item when they are done.
  if (threads_ >= kMaxThreads) return;
  // Counted before the lock is dropped, so concurrent submits cannot together pass kMaxThreads.
  ++threads_;
  held.unlock();
  if (startThread()) return;
  held.lock();
  --threads_;
  // When two submits both fail to start a thread, the count goes 2, 1, 0, and the second runs both
  // items here.
  if (threads_ == 0) runQueued(held);
}

bool WorkPool::take(Item* item) {
  for (std::deque<Item>& band : bands_) {
    if (band.empty()) continue;
    *item = band.front();
    band.pop_front();
    return true;
  }
  return false;
}

void WorkPool::runQueued(std::unique_lock<std::mutex>& held) {
  Item item;
  while (take(&item)) {
    // Unlocked, so that an item can itself submit work.
    held.unlock();
    item.work(item.context);
    held.lock();
    ++finished_;
  }
}

bool WorkPool::startThread() {
  try {
    std::thread([this] { serve(); }).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

void WorkPool::serve() {
  Idler self;
  std::unique_lock<std::mutex> held(lock_);
  for (;;) {
    runQueued(held);
    self.woken = false;
    idle_.push_back(&self);
    // The predicate is checked again at the timeout, so false means no submit has taken &self off
    // the list; it must come off before this stack object dies.
    if (!self.wake.wait_for(held, kIdleLifetime, [&] { return self.woken; })) {
      idle_.erase(std::find(idle_.begin(), idle_.end(), &self));
      --threads_;
      return;
    }
  }
}

uint64_t WorkPool::finished() const {
  std::lock_guard<std::mutex> held(lock_);
  return finished_;
}

size_t WorkPool::threads() const {
  std::lock_guard<std::mutex> held(lock_);
  return threads_;
}

}  // namespace voqdispatch

uint64_t VOQDispatchFinishedWorkItems() { return voqdispatch::WorkPool::shared().finished(); }
size_t VOQDispatchPoolThreads() { return voqdispatch::WorkPool::shared().threads(); }
