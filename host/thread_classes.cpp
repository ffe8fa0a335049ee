// The host classes "Thread" and "Timer" over the scheduler, and the test API of
// host/threads.h. Their handlers are attached from C++ (addHandler), the way host code
// attaches them with AddHandler.
#include <thread>

#include "host/class_builder.h"
#include "host/scheduler.h"
#include "host/threads.h"

namespace voqhost {

namespace {

// Both class pointers are filled in by addThreadEntries. newThread and newTimer hand them to
// newObject, so registration has to come first.
const HostClass* gThreadClass = nullptr;
const HostClass* gTimerClass = nullptr;

// addThreadEntries spells the same three numbers out again in its constant declarations, so a
// change here has to be made there too.
constexpr intptr_t kStateRunning = 0, kStateSleeping = 3, kStateNotRunning = 4;

// Maps the scheduler's result to what host code sees: nothing on success,
// ThreadAlreadyRunningException for a second Start of a running thread, and a plain
// RuntimeException when the scheduler refuses.
void ThreadStart(REALobjectStruct* thread) {
  switch (Scheduler::get().start(thread)) {
    case Scheduler::StartResult::Started:
      return;
    case Scheduler::StartResult::AlreadyRunning:
      raiseHostException("ThreadAlreadyRunningException", "The thread is already running.");
      return;
    case Scheduler::StartResult::Refused:
      raiseHostException("RuntimeException", "The system cannot start another thread.");
      return;
  }
}

void ThreadSleep(REALobjectStruct* thread, intptr_t milliseconds) {
  Scheduler::get().sleep(thread, std::chrono::milliseconds(milliseconds));
}

// Property getters here take a second argument that they ignore; setters take it before the new
// value.
intptr_t ThreadStateOf(REALobjectStruct* thread, intptr_t) {
  switch (Scheduler::get().state(thread)) {
    case ThreadState::Running:
      return kStateRunning;
    case ThreadState::Sleeping:
      return kStateSleeping;
    case ThreadState::NotRunning:
      return kStateNotRunning;
  }
  // Reached only if the scheduler gives a value outside the three cases above.
  return kStateNotRunning;
}

// Makes the timer known to the scheduler; the counterpart is forgetTimer, called from the hook set
// in addThreadEntries.
void TimerConstructor(REALobjectStruct* timer) { Scheduler::get().addTimer(timer); }

intptr_t TimerPeriod(REALobjectStruct* timer, intptr_t) { return Scheduler::get().period(timer); }

void SetTimerPeriod(REALobjectStruct* timer, intptr_t, intptr_t milliseconds) {
  Scheduler::get().setPeriod(timer, milliseconds);
}

intptr_t TimerRunMode(REALobjectStruct* timer, intptr_t) { return Scheduler::get().runMode(timer); }

void SetTimerRunMode(REALobjectStruct* timer, intptr_t, intptr_t mode) {
  // 0, 1 and 2 pass; -1 or 3 raises, and the return then leaves the timer's mode as it was.
  if (mode < 0 || mode > 2) {
    raiseHostException(
        "OutOfBoundsException",
        "RunMode must be 0 (off), 1 (single) or 2 (multiple), not " + std::to_string(mode) + ".");
    return;
  }
  Scheduler::get().setRunMode(timer, mode);
}

void TimerReset(REALobjectStruct* timer) { Scheduler::get().resetTimer(timer); }

// Erases the function's type for the class builder. The compiler can no longer compare the
// signature with the declaration string beside it, so the two have to be kept in step by hand.
template <class F>
void* fn(F* f) {
  return reinterpret_cast<void*>(f);
}

}  // namespace

void addThreadEntries(Runtime& rt) {
  // Comes before the classes are registered, since their entries go straight to Scheduler::get().
  Scheduler::startForRunTime();
  // Registered ahead of Thread, whose Start raises it by name.
  ClassBuilder(rt, "ThreadAlreadyRunningException", "RuntimeException").registerClass();
  gThreadClass = ClassBuilder(rt, "Thread")
                     .method("Start", fn(&ThreadStart))
                     .method("Sleep(milliseconds as Integer)", fn(&ThreadSleep))
                     .property("State", "Integer", fn(&ThreadStateOf), nullptr)
                     .constant("Running=0")
                     .constant("Sleeping=3")
                     .constant("NotRunning=4")
                     .registerClass();
  rt.setHooks(gThreadClass,
              ClassHooks{[](REALobjectStruct* o) { Scheduler::get().forgetThread(o); }});
  gTimerClass = ClassBuilder(rt, "Timer")
                    .constructor(&TimerConstructor)
                    .property("Period", "Integer", fn(&TimerPeriod), fn(&SetTimerPeriod))
                    .property("RunMode", "Integer", fn(&TimerRunMode), fn(&SetTimerRunMode))
                    .method("Reset", fn(&TimerReset))
                    .registerClass();
  rt.setHooks(gTimerClass,
              ClassHooks{[](REALobjectStruct* o) { Scheduler::get().forgetTimer(o); }});
}

// Moves the handler into the scheduler for a Thread's run or a Timer's action. Other objects, nil
// included, end in UsageError.
void addHandler(const HostObject& threadOrTimer, EventHandler handler) {
  if (threadOrTimer.isA("Thread"))
    Scheduler::get().setRunHandler(threadOrTimer.get(), std::move(handler));
  else if (threadOrTimer.isA("Timer"))
    Scheduler::get().setActionHandler(threadOrTimer.get(), std::move(handler));
  else
    throw UsageError("addHandler needs a Thread or a Timer, not " +
                     (threadOrTimer ? threadOrTimer.className() : std::string("nil")));
}

HostObject newThread(EventHandler run) {
  HostObject thread = HostObject::adopt(runtime()->newObject(gThreadClass));
  addHandler(thread, std::move(run));
  return thread;
}

HostObject newTimer(intptr_t periodMilliseconds, intptr_t runMode, EventHandler action) {
  HostObject timer = HostObject::adopt(runtime()->newObject(gTimerClass));
  addHandler(timer, std::move(action));
  // The handler is already attached here, and RunMode is set last, so the period and the action
  // are in place before the timer is switched on.
  timer.set("Period", Value(static_cast<long>(periodMilliseconds)));
  timer.set("RunMode", Value(static_cast<long>(runMode)));
  return timer;
}

// Lets other threads run until done() holds. done() is asked before the clock, so a condition that
// already holds gives true even with a timeout of 0.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  if (!Scheduler::holdsTurn()) throw UsageError("runUntil from a thread without the host's turn");
  const Clock::time_point deadline = Clock::now() + timeout;
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    // When yield returns false, a pause of a millisecond keeps the loop from spinning.
    if (!Scheduler::get().yield()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// False means threads were still running at the timeout. The caller needs the host's turn, as for
// runUntil.
bool runThreadsToEnd(std::chrono::milliseconds timeout) {
  return runUntil([] { return Scheduler::get().runningThreads() == 0; }, timeout);
}

bool holdsHostTurn() { return Scheduler::holdsTurn(); }

// Uses retain where newThread uses adopt: this object is not newly made, so the handle takes a
// reference of its own.
HostObject currentThread() { return HostObject::retain(Scheduler::get().currentThread()); }

ThreadCounts threadCounts() {
  Scheduler::Counts c = Scheduler::get().counts();
  return ThreadCounts{c.switches, c.timerActions, c.threadsStarted, c.threadsFinished,
                      Scheduler::get().runningThreads()};
}

}  // namespace voqhost
