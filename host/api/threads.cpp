/*
 * Builds host Thread and Timer objects with C++ callbacks as their events, and drives the
 * cooperative scheduler for a waiting caller. The callbacks get their chance to run when runUntil
 * yields, which is why its caller must hold the host's turn. The remaining functions report the
 * scheduler's state.
 */
#include "host/api/threads.h"

#include <thread>

#include "host/api/host.h"
#include "host/runtime/objects/event_handlers.h"
#include "host/runtime/threads/scheduler.h"

namespace voqhost {

namespace {

HostObject withEvent(const char* className, const char* event, ThreadBody body) {
  HostObject object = Host::get().newInstance(className);
  // An empty body leaves the event without a handler; the object is still made.
  if (body)
    addEventHandler(object.get(), event,
                    [body = std::move(body)](const HostObject& sender, const std::vector<Value>&) {
                      body(sender);
                    });
  return object;
}

}  // namespace

HostObject newThread(ThreadBody run) { return withEvent("Thread", "Run", std::move(run)); }

HostObject newTimer(intptr_t periodMilliseconds, intptr_t runMode, ThreadBody action) {
  HostObject timer = withEvent("Timer", "Action", std::move(action));
  timer.set("Period", Value(static_cast<long>(periodMilliseconds)));
  timer.set("RunMode", Value(static_cast<long>(runMode)));
  return timer;
}

bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  if (!Scheduler::holdsTurn()) throw UsageError("runUntil from a thread without the host's turn");
  const Clock::time_point deadline = Clock::now() + timeout;
  // The condition is tested before the deadline, so one that already holds succeeds even with a
  // timeout of 0. Time is checked only between yields, so a long turn elsewhere can overrun it.
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    if (!Scheduler::get().yield()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool runThreadsToEnd(std::chrono::milliseconds timeout) {
  // A host thread calling this would count itself as running and wait until the timeout.
  return runUntil([] { return Scheduler::get().runningThreads() == 0; }, timeout);
}

bool holdsHostTurn() { return Scheduler::holdsTurn(); }

HostObject currentThread() { return HostObject::retain(Scheduler::get().currentThread()); }

ThreadCounts threadCounts() {
  Scheduler::Counts c = Scheduler::get().counts();
  return ThreadCounts{c.switches, c.timerActions, c.threadsStarted, c.threadsFinished,
                      Scheduler::get().runningThreads()};
}

}  // namespace voqhost
