// The host classes "Thread" and "Timer" over the scheduler. Their bodies are the events
// "Run" and "Action", which host code attaches with AddHandler (addEventHandler).
#include <string>

#include "host/runtime/host_modules.h"
#include "host/runtime/objects/class_builder.h"
#include "host/runtime/objects/event_handlers.h"
#include "host/runtime/threads/scheduler.h"

namespace voqhost {

namespace {

// ThreadState counts 0, 1, 2, so its values cannot be handed out directly: Sleeping is 1 there but
// 3 for host code. These numbers must match the constant strings in registerClasses.
constexpr intptr_t kStateRunning = 0, kStateSleeping = 3, kStateNotRunning = 4;

// Start returns before the thread's "Run" event has run. That event waits until the caller, as
// turn holder, yields, sleeps or ends.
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

// A negative span counts as 0. When the thread is the caller, this blocks until the turn comes
// back; for a thread that is not running it does nothing.
void ThreadSleep(REALobjectStruct* thread, intptr_t milliseconds) {
  Scheduler::get().sleep(thread, std::chrono::milliseconds(milliseconds));
}

intptr_t ThreadStateOf(REALobjectStruct* thread, intptr_t) {
  switch (Scheduler::get().state(thread)) {
    case ThreadState::Running:
      return kStateRunning;
    case ThreadState::Sleeping:
      return kStateSleeping;
    case ThreadState::NotRunning:
      return kStateNotRunning;
  }
  return kStateNotRunning;
}

// The new record's defaults apply at once: period 1000 and mode 2, so an untouched timer is first
// due one second after its construction and repeats.
void TimerConstructor(REALobjectStruct* timer) { Scheduler::get().addTimer(timer); }

intptr_t TimerPeriod(REALobjectStruct* timer, intptr_t) { return Scheduler::get().period(timer); }

void SetTimerPeriod(REALobjectStruct* timer, intptr_t, intptr_t milliseconds) {
  Scheduler::get().setPeriod(timer, milliseconds);
}

intptr_t TimerRunMode(REALobjectStruct* timer, intptr_t) { return Scheduler::get().runMode(timer); }

// The range is checked here because the scheduler stores the mode as given and repeats for every
// value but 0 and 1; a 3 would act like 2.
void SetTimerRunMode(REALobjectStruct* timer, intptr_t, intptr_t mode) {
  if (mode < 0 || mode > 2) {
    raiseHostException(
        "OutOfBoundsException",
        "RunMode must be 0 (off), 1 (single) or 2 (multiple), not " + std::to_string(mode) + ".");
    return;
  }
  Scheduler::get().setRunMode(timer, mode);
}

void TimerReset(REALobjectStruct* timer) { Scheduler::get().resetTimer(timer); }

void registerClasses(Runtime& rt) {
  // Must come first: the methods and hooks registered below reach the scheduler through get(),
  // which dereferences the pointer set here.
  Scheduler::startForRunTime();
  ClassBuilder(rt, "ThreadAlreadyRunningException", "RuntimeException").registerClass();
  const HostClass* thread = ClassBuilder(rt, "Thread")
                                .method("Start", ThreadStart)
                                .method("Sleep(milliseconds as Integer)", ThreadSleep)
                                .property("State", "Integer", ThreadStateOf, nullptr)
                                .constant("Running=0")
                                .constant("Sleeping=3")
                                .constant("NotRunning=4")
                                .event("Run()")
                                .registerClass();
  // What a handler holds goes with its object.
  rt.setHooks(thread, ClassHooks{[](REALobjectStruct* o) {
                // Records are keyed by object address, so one left behind could be taken for that
                // of a later object at the same address. A running thread holds a reference to its
                // object, given back after its record's fiber is cleared.
                Scheduler::get().forgetThread(o);
                removeEventHandler(o, "Run");
              }});
  const HostClass* timer = ClassBuilder(rt, "Timer")
                               .constructor(TimerConstructor)
                               .property("Period", "Integer", TimerPeriod, SetTimerPeriod)
                               .property("RunMode", "Integer", TimerRunMode, SetTimerRunMode)
                               .method("Reset", TimerReset)
                               .event("Action()")
                               .registerClass();
  rt.setHooks(timer, ClassHooks{[](REALobjectStruct* o) {
                // Another timer's action may lead here, which is why fireDueTimers looks each due
                // timer up again before it acts.
                Scheduler::get().forgetTimer(o);
                removeEventHandler(o, "Action");
              }});
}

}  // namespace

const HostModule kThreadModule{.setUp = registerClasses};

}  // namespace voqhost
