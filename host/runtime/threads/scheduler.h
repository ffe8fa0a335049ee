// Cooperative host threads: each host thread is an operating-system thread, but only
// the one that holds the turn runs host code; the others wait. The thread that started
// the run time is the main thread and holds the turn first. A host thread gives the
// turn up only by yielding (REALYieldToRB, or the host's own waiting), by sleeping or by
// ending; the turn then goes round-robin to the next ready thread and comes back in its
// order. Before it passes the turn, a yielding thread runs the host timers that are due.
// A thread's body is its "Run" event, a timer's its "Action" event (event_handlers.h).
// Internal to host/; tests use host/api/threads.h.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "host/runtime/host_abi.h"

namespace voqhost {

using Clock = std::chrono::steady_clock;

enum class ThreadState { Running, Sleeping, NotRunning };

class Scheduler {
 public:
  // The scheduler of this process's run time; made with the run time, on its thread.
  static Scheduler& get();
  static void startForRunTime();

  // Whether the calling operating-system thread holds the turn.
  static bool holdsTurn();

  Scheduler();

  // The turn holder lets timers and the other host threads run, and gets the turn back;
  // true when another thread had it meanwhile. Calls from a thread without the turn do
  // nothing.
  bool yield();

  // Host threads ("Thread" objects).
  enum class StartResult { Started, AlreadyRunning, Refused };
  // The thread waits for its first turn; Refused when the system cannot start one.
  StartResult start(REALobjectStruct* thread);
  // The thread sleeps: at once when it is the caller, otherwise from its next turn on.
  void sleep(REALobjectStruct* thread, std::chrono::milliseconds span);
  ThreadState state(REALobjectStruct* thread);
  // The Thread object of the calling host thread; null for the main thread.
  REALobjectStruct* currentThread();
  void forgetThread(REALobjectStruct* thread);

  // Host timers ("Timer" objects). Modes: 0 off, 1 once, 2 again every period.
  void addTimer(REALobjectStruct* timer);
  intptr_t period(REALobjectStruct* timer);
  intptr_t runMode(REALobjectStruct* timer);
  // Both restart the period from now.
  void setPeriod(REALobjectStruct* timer, intptr_t milliseconds);
  void setRunMode(REALobjectStruct* timer, intptr_t mode);
  void resetTimer(REALobjectStruct* timer);
  void forgetTimer(REALobjectStruct* timer);

  struct Counts {
    long switches = 0;  // the turn passed from one host thread to another
    long timerActions = 0;
    long threadsStarted = 0;
    long threadsFinished = 0;
  };
  Counts counts();
  // Host threads started and not yet finished.
  long runningThreads();

 public:
  struct Fiber;

 private:
  struct ThreadRecord {
    Fiber* fiber = nullptr;  // while it runs
  };
  struct TimerRecord {
    intptr_t period = 1000;
    intptr_t mode = 2;
    Clock::time_point due;
    bool acting = false;
    uint64_t order = 0;
  };

  void fireDueTimers();
  // Gives the turn to the next eligible thread and, unless this one has finished,
  // waits until it comes back.
  bool passTurn(Fiber* self, ThreadState becoming);
  Fiber* nextEligible(Fiber* self, std::unique_lock<std::mutex>& held);
  void threadBody(REALobjectStruct* thread, std::unique_ptr<Fiber> fiber);
  void forgetAfterFork();

  // Guards the ring of threads and their turns. The records below are host state: only
  // the turn holder reads or writes them, and the turn changes hands under this lock.
  std::mutex lock_;
  std::condition_variable sleepersWake_;
  std::vector<Fiber*> ring_;
  std::unique_ptr<Fiber> main_;
  Counts counts_;

  std::map<const REALobjectStruct*, ThreadRecord> threads_;
  std::map<const REALobjectStruct*, TimerRecord> timers_;
  uint64_t timerOrder_ = 0;
};

}  // namespace voqhost
