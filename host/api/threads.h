// Host threads and timers as tests (and the host-language runner) use them. Host threads
// are cooperative: one runs at a time, and the turn passes only when the running one
// yields (REALYieldToRB, or runUntil below), sleeps or ends. A yield first runs the
// timers that are due, then lets every other ready thread run once, and comes back.
// A thread's body is its "Run" event and a timer's its "Action" event, attached with
// addEventHandler (host/api/events.h) as AddHandler does.
//
//   voqhost::HostObject worker = voqhost::newThread([&](const voqhost::HostObject& self) {
//     image.call("PNGRepresentationMT as Memoryblock");  // yields while it waits
//   });
//   worker.call("Start");
//   voqhost::runThreadsToEnd();
//
// The host classes behind them, "Thread" and "Timer", are described in host/README.md.
#pragma once

#include <chrono>
#include <functional>

#include "host/api/handles.h"

namespace voqhost {

// The body of a thread or the action of a timer; it gets the thread or timer.
using ThreadBody = std::function<void(const HostObject& sender)>;

// A new Thread whose Run event runs `run`, not started.
HostObject newThread(ThreadBody run);
// A new Timer with its period (ms), run mode (0 off, 1 once, 2 multiple) and Action.
HostObject newTimer(intptr_t periodMilliseconds, intptr_t runMode, ThreadBody action);

// The host waiting as its event loop does: yields (timers and other host threads run),
// pausing 1 ms whenever nobody else wanted the turn, until done() is true (then true)
// or the timeout has passed (then false). Yields here are not counted in Host::yields().
bool runUntil(const std::function<bool()>& done,
              std::chrono::milliseconds timeout = std::chrono::seconds(30));
// runUntil every started host thread has ended (from the main thread).
bool runThreadsToEnd(std::chrono::milliseconds timeout = std::chrono::seconds(30));

// Whether the calling thread holds the host's turn (may call the host).
bool holdsHostTurn();
// The Thread object of the running host thread; nil on the main thread.
HostObject currentThread();

struct ThreadCounts {
  long switches = 0;  // times the turn passed from one host thread to another
  long timerActions = 0;
  long threadsStarted = 0;
  long threadsFinished = 0;
  long running = 0;  // started and not yet ended
};
ThreadCounts threadCounts();

}  // namespace voqhost
