#include "host/runtime/threads/scheduler.h"

#include <pthread.h>

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>

#include "host/api/handles.h"
#include "host/runtime/objects/event_handlers.h"
#include "host/runtime/runtime.h"

namespace voqhost {

struct Scheduler::Fiber {
  REALobjectStruct* thread = nullptr;  // null for the main thread
  std::condition_variable wake;
  bool hasTurn = false;
  // Running: holds the turn or waits for it; Sleeping: not before wakeAt.
  ThreadState state = ThreadState::Running;
  Clock::time_point wakeAt{};
};

namespace {

Scheduler* gScheduler = nullptr;
// The host thread this operating-system thread runs; null for threads the host did not
// make (plug-in workers, pool threads).
thread_local Scheduler::Fiber* tFiber = nullptr;

// Runs the host code of a thread or timer, if any is attached; what it throws is misuse
// of the host, recorded.
bool runEvent(REALobjectStruct* object, const char* event) {
  try {
    return raiseEvent(object, event);
  } catch (const std::exception& e) {
    runtime()->fault(std::string(event) + " handler threw: " + e.what());
  } catch (...) {
    runtime()->fault(std::string(event) + " handler threw");
  }
  return true;
}

}  // namespace

Scheduler::Scheduler() : main_(std::make_unique<Fiber>()) {
  main_->hasTurn = true;
  ring_.push_back(main_.get());
  tFiber = main_.get();
}

Scheduler& Scheduler::get() { return *gScheduler; }

void Scheduler::startForRunTime() {
  // Lives as long as the process, like the run time: detached host threads use it.
  gScheduler = std::make_unique<Scheduler>().release();
  // The lock is held across fork, so the child finds the ring whole.
  pthread_atfork([] { get().lock_.lock(); }, [] { get().lock_.unlock(); },
                 [] { get().forgetAfterFork(); });
}

void Scheduler::forgetAfterFork() {
  // Only the forking thread lives on in the child; it keeps the turn it had.
  Fiber* self = tFiber ? tFiber : main_.get();
  ring_.assign(1, self);
  self->hasTurn = true;
  self->state = ThreadState::Running;
  for (auto& [object, record] : threads_)
    if (record.fiber != self) record.fiber = nullptr;
  lock_.unlock();
}

bool Scheduler::holdsTurn() { return tFiber && tFiber->hasTurn; }

bool Scheduler::yield() {
  Fiber* self = tFiber;
  if (!self || !self->hasTurn) return false;
  fireDueTimers();
  return passTurn(self, ThreadState::Running);
}

Scheduler::Fiber* Scheduler::nextEligible(Fiber* self, std::unique_lock<std::mutex>& held) {
  for (;;) {
    const Clock::time_point now = Clock::now();
    const size_t count = ring_.size();
    const size_t at =
        static_cast<size_t>(std::find(ring_.begin(), ring_.end(), self) - ring_.begin());
    Clock::time_point earliest = Clock::time_point::max();
    // The others in ring order, then the caller itself.
    for (size_t step = 1; step <= count; ++step) {
      Fiber* candidate = ring_[(at + step) % count];
      if (candidate->state == ThreadState::Sleeping && candidate->wakeAt <= now)
        candidate->state = ThreadState::Running;
      if (candidate->state == ThreadState::Running) return candidate;
      if (candidate->state == ThreadState::Sleeping)
        earliest = std::min(earliest, candidate->wakeAt);
    }
    // The main thread never sleeps, so this wait is only for a sleeper that ends.
    if (earliest == Clock::time_point::max()) return main_.get();
    sleepersWake_.wait_until(held, earliest);
  }
}

bool Scheduler::passTurn(Fiber* self, ThreadState becoming) {
  std::unique_lock<std::mutex> held(lock_);
  self->state = becoming;
  Fiber* next = nextEligible(self, held);
  const bool switched = next != self;
  if (switched) {
    self->hasTurn = false;
    next->hasTurn = true;
    ++counts_.switches;
    next->wake.notify_one();
  }
  if (becoming == ThreadState::NotRunning) {
    ring_.erase(std::find(ring_.begin(), ring_.end(), self));
    ++counts_.threadsFinished;
    return switched;
  }
  self->wake.wait(held, [&] { return self->hasTurn; });
  self->state = ThreadState::Running;
  return switched;
}

void Scheduler::fireDueTimers() {
  const Clock::time_point now = Clock::now();
  std::vector<std::pair<uint64_t, const REALobjectStruct*>> due;
  for (const auto& [timer, record] : timers_)
    if (record.mode != 0 && !record.acting && record.due <= now)
      due.emplace_back(record.order, timer);
  std::sort(due.begin(), due.end());
  for (const auto& [order, timer] : due) {
    // An earlier action may have stopped or destroyed this one.
    auto it = timers_.find(timer);
    if (it == timers_.end() || it->second.mode == 0 || it->second.acting) continue;
    TimerRecord& record = it->second;
    if (record.mode == 1)
      record.mode = 0;
    else
      record.due = now + std::chrono::milliseconds(record.period);
    record.acting = true;
    // The action may drop the last other reference to its timer.
    HostObject sender = HostObject::retain(const_cast<REALobjectStruct*>(timer));
    if (runEvent(sender.get(), "Action")) {
      std::lock_guard<std::mutex> held(lock_);
      ++counts_.timerActions;
    }
    auto again = timers_.find(timer);
    if (again != timers_.end()) again->second.acting = false;
  }
}

Scheduler::StartResult Scheduler::start(REALobjectStruct* thread) {
  ThreadRecord& record = threads_[thread];
  if (record.fiber) return StartResult::AlreadyRunning;
  auto fiber = std::make_unique<Fiber>();
  Fiber* started = fiber.get();
  started->thread = thread;
  // A running thread keeps its object alive.
  runtime()->lockObject(thread, "Thread.Start");
  {
    std::lock_guard<std::mutex> held(lock_);
    ring_.push_back(started);
  }
  record.fiber = started;
  try {
    std::thread(&Scheduler::threadBody, this, thread, std::move(fiber)).detach();
  } catch (const std::system_error&) {
    {
      std::lock_guard<std::mutex> held(lock_);
      ring_.erase(std::find(ring_.begin(), ring_.end(), started));
    }
    record.fiber = nullptr;
    runtime()->unlockObject(thread, "Thread.Start");
    return StartResult::Refused;
  }
  std::lock_guard<std::mutex> held(lock_);
  ++counts_.threadsStarted;
  return StartResult::Started;
}

void Scheduler::threadBody(REALobjectStruct* thread, std::unique_ptr<Fiber> fiber) {
  Fiber* self = fiber.get();
  tFiber = self;
  {
    std::unique_lock<std::mutex> held(lock_);
    self->wake.wait(held, [&] { return self->hasTurn; });
  }
  {
    // Takes over the reference Start took, and gives it back at the end.
    HostObject running = HostObject::adopt(thread);
    runEvent(thread, "Run");
    threads_[thread].fiber = nullptr;
    Runtime* rt = runtime();
    if (REALobjectStruct* untaken = rt->takePending()) {
      rt->fault("a host thread ended with an exception nobody took");
      rt->unlockObject(untaken, "untaken exception");
    }
  }
  passTurn(self, ThreadState::NotRunning);
}

void Scheduler::sleep(REALobjectStruct* thread, std::chrono::milliseconds span) {
  auto it = threads_.find(thread);
  if (it == threads_.end() || !it->second.fiber) return;
  Fiber* fiber = it->second.fiber;
  {
    std::lock_guard<std::mutex> held(lock_);
    fiber->wakeAt = Clock::now() + std::max(span, std::chrono::milliseconds(0));
    if (fiber != tFiber) {
      fiber->state = ThreadState::Sleeping;
      return;
    }
  }
  passTurn(fiber, ThreadState::Sleeping);
}

ThreadState Scheduler::state(REALobjectStruct* thread) {
  auto it = threads_.find(thread);
  if (it == threads_.end() || !it->second.fiber) return ThreadState::NotRunning;
  std::lock_guard<std::mutex> held(lock_);
  return it->second.fiber->state == ThreadState::Sleeping ? ThreadState::Sleeping
                                                          : ThreadState::Running;
}

REALobjectStruct* Scheduler::currentThread() { return tFiber ? tFiber->thread : nullptr; }

void Scheduler::forgetThread(REALobjectStruct* thread) { threads_.erase(thread); }

void Scheduler::addTimer(REALobjectStruct* timer) {
  TimerRecord& record = timers_[timer];
  record.order = ++timerOrder_;
  record.due = Clock::now() + std::chrono::milliseconds(record.period);
}

intptr_t Scheduler::period(REALobjectStruct* timer) {
  auto it = timers_.find(timer);
  return it == timers_.end() ? 0 : it->second.period;
}

intptr_t Scheduler::runMode(REALobjectStruct* timer) {
  auto it = timers_.find(timer);
  return it == timers_.end() ? 0 : it->second.mode;
}

void Scheduler::setPeriod(REALobjectStruct* timer, intptr_t milliseconds) {
  auto it = timers_.find(timer);
  if (it == timers_.end()) return;
  it->second.period = std::max<intptr_t>(milliseconds, 0);
  resetTimer(timer);
}

void Scheduler::setRunMode(REALobjectStruct* timer, intptr_t mode) {
  auto it = timers_.find(timer);
  if (it == timers_.end()) return;
  it->second.mode = mode;
  resetTimer(timer);
}

void Scheduler::resetTimer(REALobjectStruct* timer) {
  auto it = timers_.find(timer);
  if (it != timers_.end())
    it->second.due = Clock::now() + std::chrono::milliseconds(it->second.period);
}

void Scheduler::forgetTimer(REALobjectStruct* timer) { timers_.erase(timer); }

Scheduler::Counts Scheduler::counts() {
  std::lock_guard<std::mutex> held(lock_);
  return counts_;
}

long Scheduler::runningThreads() {
  std::lock_guard<std::mutex> held(lock_);
  return static_cast<long>(ring_.size()) - 1;
}

}  // namespace voqhost
