// Host threads and timers of the host run time: one host thread runs at a time, the turn
// passes only at a yield, a sleep or the end of a thread, and every yield comes back;
// timers act when a host thread yields; exceptions belong to the host thread that
// raised them; and an object whose last reference another host thread drops during a
// call on it lives until the call returns. The calls that yield are those of a small
// plug-in, "Waiter".
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/api/host.h"
#include "host/api/threads.h"
#include "host/runtime/objects/event_handlers.h"
#include "support/host_books.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using voqhost::HostObject;
using voqhost::Value;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* kWait = "Wait(yields as Integer)";
constexpr const char* kWaitLocked = "WaitLocked(yields as Integer)";
constexpr long kNotRunning = 4, kSleeping = 3, kRunning = 0;

voqhost::Host& TestHost() {
  static voqhost::Host& host = []() -> voqhost::Host& {
    voqhost::Host& h = voqhost::Host::start();
    voqhost::LoadResult waiter = h.load(VOQ_WAITER_PLUGIN);
    if (!waiter.ok) ADD_FAILURE() << waiter.error;
    return h;
  }();
  return host;
}

class HostThreads : public voq::test::HostBooksTest {
 protected:
  void TearDown() override {
    EXPECT_TRUE(voqhost::runThreadsToEnd(milliseconds(5000))) << "a host thread never ended";
    HostBooksTest::TearDown();
  }
  voqhost::Host& host() const override { return TestHost(); }
  static long state(const HostObject& thread) { return thread.get("State").integer(); }
};

TEST_F(HostThreads, AThreadRunsOnlyOnceTheHostYields) {
  std::vector<std::string> log;
  HostObject thread = voqhost::newThread([&](const HostObject&) { log.push_back("ran"); });
  EXPECT_EQ(state(thread), kNotRunning);
  thread.call("Start");
  EXPECT_EQ(state(thread), kRunning);
  std::this_thread::sleep_for(milliseconds(20));
  EXPECT_TRUE(log.empty()) << "it ran without a yield";

  HostObject waiter = host().newInstance("Waiter");
  const long yields = host().yields();
  waiter.call(kWait, {1});
  EXPECT_EQ(host().yields(), yields + 1);
  EXPECT_THAT(log, ElementsAre("ran"));
  EXPECT_EQ(state(thread), kNotRunning);
  EXPECT_EQ(voqhost::threadCounts().running, 0);
}

// Three threads that each yield between steps take turns in the order they were
// started, one at a time, and each yield of the main thread lets every one take one
// step before it comes back.
TEST_F(HostThreads, TurnsGoRoundTheReadyThreadsOneAtATime) {
  HostObject waiter = host().newInstance("Waiter");
  std::vector<std::string> log;
  std::atomic<int> inside{0};
  std::atomic<int> mostInside{0};
  std::vector<HostObject> threads;
  for (const char* name : {"a", "b", "c"}) {
    threads.push_back(voqhost::newThread([&, name](const HostObject&) {
      for (int step = 0; step < 3; ++step) {
        mostInside = std::max(mostInside.load(), ++inside);
        EXPECT_TRUE(voqhost::holdsHostTurn());
        log.push_back(name);
        std::this_thread::sleep_for(milliseconds(1));  // room for a thread that should wait
        --inside;
        waiter.call(kWait, {1});
      }
    }));
  }
  for (HostObject& t : threads) t.call("Start");

  waiter.call(kWait, {1});
  EXPECT_THAT(log, ElementsAre("a", "b", "c"));
  waiter.call(kWait, {1});
  EXPECT_THAT(log, ElementsAre("a", "b", "c", "a", "b", "c"));
  ASSERT_TRUE(voqhost::runThreadsToEnd());
  EXPECT_THAT(log, ElementsAre("a", "b", "c", "a", "b", "c", "a", "b", "c"));
  EXPECT_EQ(mostInside, 1);
  for (HostObject& t : threads) EXPECT_EQ(state(t), kNotRunning);
}

TEST_F(HostThreads, ASleepingThreadWaitsItsTimeAndOthersRunMeanwhile) {
  Clock::time_point woke{};
  Clock::time_point slept{};
  int otherSteps = 0;
  HostObject sleeper = voqhost::newThread([&](const HostObject& self) {
    slept = Clock::now();
    self.call("Sleep(milliseconds as Integer)", {40});
    woke = Clock::now();
  });
  HostObject waiter = host().newInstance("Waiter");
  HostObject other = voqhost::newThread([&](const HostObject&) {
    for (int i = 0; i < 5; ++i, ++otherSteps) waiter.call(kWait, {1});
  });
  sleeper.call("Start");
  other.call("Start");
  waiter.call(kWait, {1});
  EXPECT_EQ(state(sleeper), kSleeping);
  ASSERT_TRUE(voqhost::runThreadsToEnd());
  EXPECT_GE(woke - slept, milliseconds(40));
  EXPECT_EQ(otherSteps, 5);
}

// A handler may hold references; they go with its thread or timer.
TEST_F(HostThreads, AHandlerGoesWithItsObject) {
  const size_t attached = voqhost::attachedEventHandlers();
  {
    HostObject held = host().newInstance("Waiter");
    HostObject thread = voqhost::newThread([held](const HostObject&) {});
    HostObject timer = voqhost::newTimer(10, 0, [held](const HostObject&) {});
    EXPECT_EQ(voqhost::attachedEventHandlers(), attached + 2);
  }
  EXPECT_EQ(voqhost::attachedEventHandlers(), attached);
}

TEST_F(HostThreads, StartingARunningThreadRaises) {
  HostObject thread = voqhost::newThread(nullptr);
  thread.call("Start");
  thread.call("Start");
  auto raised = host().takeException();
  ASSERT_TRUE(raised);
  EXPECT_EQ(raised->className, "ThreadAlreadyRunningException");
  ASSERT_TRUE(voqhost::runThreadsToEnd());
  // Ended, it can start again.
  thread.call("Start");
  EXPECT_FALSE(host().exceptionPending());
}

TEST_F(HostThreads, TimersActOnlyWhenAHostThreadYields) {
  int repeating = 0, once = 0, off = 0;
  HostObject every = voqhost::newTimer(5, 2, [&](const HostObject&) { ++repeating; });
  HostObject single = voqhost::newTimer(5, 1, [&](const HostObject&) { ++once; });
  HostObject stopped = voqhost::newTimer(5, 0, [&](const HostObject&) { ++off; });
  std::this_thread::sleep_for(milliseconds(30));
  EXPECT_EQ(repeating + once + off, 0) << "a timer acted without a yield";

  const Clock::time_point start = Clock::now();
  voqhost::runUntil([&] { return Clock::now() - start > milliseconds(60); });
  EXPECT_GE(repeating, 3);
  EXPECT_LE(repeating, 13);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(single.get("RunMode").integer(), 0);
  EXPECT_EQ(off, 0);
  EXPECT_EQ(every.get("Period").integer(), 5);
}

TEST_F(HostThreads, ATimerActsDuringAnotherThreadsYieldAndIsNotReentered) {
  HostObject waiter = host().newInstance("Waiter");
  int actions = 0, nested = 0, inside = 0;
  HostObject timer = voqhost::newTimer(0, 2, [&](const HostObject&) {
    ++actions;
    if (++inside > 1) ++nested;
    waiter.call(kWait, {3});  // yields inside the action
    --inside;
  });
  HostObject thread = voqhost::newThread([&](const HostObject&) { waiter.call(kWait, {5}); });
  thread.call("Start");
  ASSERT_TRUE(voqhost::runThreadsToEnd());
  timer.set("RunMode", Value(0));
  EXPECT_GT(actions, 0);
  EXPECT_EQ(nested, 0);
}

TEST_F(HostThreads, ABadRunModeRaisesAndKeepsTheMode) {
  HostObject timer = voqhost::newTimer(10, 1, nullptr);
  timer.set("RunMode", Value(3));
  auto raised = host().takeException();
  ASSERT_TRUE(raised);
  EXPECT_EQ(raised->className, "OutOfBoundsException");
  EXPECT_EQ(timer.get("RunMode").integer(), 1);
}

TEST_F(HostThreads, EntryPointsRefuseAThreadWithoutTheTurn) {
  HostObject waiter = host().newInstance("Waiter");
  voqhost::Host::Resolver resolve = voqhost::Host::resolver();
  auto yield = reinterpret_cast<void (*)()>(resolve("REALYieldToRB"));
  ASSERT_NE(yield, nullptr);
  // A host thread with the turn may call; a thread the host did not start may not.
  HostObject thread = voqhost::newThread([&](const HostObject&) { yield(); });
  thread.call("Start");
  ASSERT_TRUE(voqhost::runThreadsToEnd());
  EXPECT_THAT(host().faults(), ::testing::IsEmpty());

  std::thread([&] {
    EXPECT_FALSE(voqhost::holdsHostTurn());
    yield();
  }).join();
  EXPECT_THAT(takeFaults(), ElementsAre(HasSubstr("REALYieldToRB called from a thread")));
}

// An exception raised on one host thread waits for the caller on that thread, not for
// whichever host thread runs next.
TEST_F(HostThreads, AnExceptionBelongsToTheThreadThatRaisedIt) {
  HostObject waiter = host().newInstance("Waiter");
  HostObject timer = voqhost::newTimer(10, 0, nullptr);
  bool mainLooked = false;
  std::string seenByThread;
  HostObject thread = voqhost::newThread([&](const HostObject&) {
    timer.set("RunMode", Value(9));  // raises OutOfBoundsException here
    voqhost::runUntil([&] { return mainLooked; });
    auto raised = host().takeException();
    seenByThread = raised ? raised->className : "none";
  });
  thread.call("Start");
  waiter.call(kWait, {1});
  EXPECT_FALSE(host().exceptionPending()) << "the thread's exception reached the main thread";
  mainLooked = true;
  ASSERT_TRUE(voqhost::runThreadsToEnd());
  EXPECT_EQ(seenByThread, "OutOfBoundsException");
}

TEST_F(HostThreads, WhatAThreadLeavesBehindIsAFault) {
  HostObject timer = voqhost::newTimer(10, 0, nullptr);
  HostObject untaken =
      voqhost::newThread([&](const HostObject&) { timer.set("RunMode", Value(9)); });
  HostObject throwing = voqhost::newThread(
      [&](const HostObject&) { throw std::runtime_error("escaped the handler"); });
  untaken.call("Start");
  throwing.call("Start");
  ASSERT_TRUE(voqhost::runThreadsToEnd());
  EXPECT_THAT(takeFaults(), ElementsAre(HasSubstr("ended with an exception nobody took"),
                                        HasSubstr("Run handler threw: escaped the handler")));
}

// The main thread calls a method of an object that only a variable of the test holds;
// a host thread sets that variable to nil while the call yields.
class ReceiverOfAWaitingCall : public HostThreads {
 protected:
  void dropDuring(const char* declaration) {
    HostObject shared = host().newInstance("Waiter");
    long aliveWhileWaiting = -1;
    HostObject dropper = voqhost::newThread([&](const HostObject&) {
      shared = HostObject();
      aliveWhileWaiting = host().books().liveByClass["Waiter"];
    });
    dropper.call("Start");
    shared.call(declaration, {3});
    EXPECT_EQ(aliveWhileWaiting, 1) << "destroyed while the call ran";
    EXPECT_EQ(host().books().liveByClass.count("Waiter"), 0u) << "alive after the call";
  }
};

TEST_F(ReceiverOfAWaitingCall, ThatLocksItStaysAliveUntilItReturns) { dropDuring(kWaitLocked); }

TEST_F(ReceiverOfAWaitingCall, ThatDoesNotLockItStaysAliveAndIsAFault) {
  dropDuring(kWait);
  EXPECT_THAT(takeFaults(),
              ElementsAre(HasSubstr("object of Waiter lost its last reference while \"Wait(yields "
                                    "as Integer)\" ran on it in another host thread")));
}

}  // namespace
