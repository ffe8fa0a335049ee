// The plug-in's threaded runner, from its static library bound to the host: the work
// runs on another thread while the calling host thread yields, before, during and after
// it; idle runs on the calling thread after each cycle and once at the end; runs nest;
// a thread the system refuses means no work and no waiting. The same tests run on the
// dispatch path and, on the older system's platform, on the POSIX path.
#include <gmock/gmock.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "dispatch/dispatch.h"
#include "dispatch/thread_name.h"
#include "host/api/threads.h"
#include "plugin/test_host.h"
#include "threads/threaded_runner.h"
#include "threads_test_support.h"

namespace {

using std::chrono::milliseconds;
using voqhost::HostObject;

struct Probe {
  milliseconds workTime{0};
  std::atomic<int> runs{0};
  std::thread::id workThread;
  int result = 0;  // written by the work, read after the run
  int idleCalls = 0;
  bool idleOnOtherThread = false;
  bool idleWithOtherJob = false;
  std::thread::id caller = std::this_thread::get_id();
};

void ProbeWork(const void* job) {
  auto* probe = static_cast<Probe*>(const_cast<void*>(job));
  probe->workThread = std::this_thread::get_id();
  if (probe->workTime.count()) std::this_thread::sleep_for(probe->workTime);
  probe->result = 42;
  ++probe->runs;
}

void ProbeIdle(const void* job) {
  auto* probe = static_cast<Probe*>(const_cast<void*>(job));
  ++probe->idleCalls;
  if (std::this_thread::get_id() != probe->caller) probe->idleOnOtherThread = true;
  if (job != probe) probe->idleWithOtherJob = true;
}

bool YieldIsHidden() { return voqtest::OptionsFromEnvironment().hidden.count("REALYieldToRB"); }

class ThreadedRunner : public voqtest::InternalsTest {
 protected:
  void TearDown() override {
    EXPECT_TRUE(voqhost::runThreadsToEnd());
    InternalsTest::TearDown();
  }
  long yields() { return host().yields(); }
};

TEST_F(ThreadedRunner, AWorkThatReturnsAtOnceRunsElsewhereAndTheHostGetsTwoYields) {
  if (YieldIsHidden()) GTEST_SKIP() << "the host has no REALYieldToRB here";
  Probe probe;
  const long before = yields();
  voq::RunThreaded(&probe, ProbeWork, nullptr);
  EXPECT_GE(yields() - before, 2);
  EXPECT_EQ(probe.runs, 1);
  EXPECT_EQ(probe.result, 42);
  EXPECT_NE(probe.workThread, std::this_thread::get_id());
}

TEST_F(ThreadedRunner, WithoutWorkTheRunStillCompletes) {
  if (YieldIsHidden()) GTEST_SKIP() << "the host has no REALYieldToRB here";
  Probe probe;
  const long before = yields();
  voq::RunThreaded(&probe, nullptr, ProbeIdle);
  EXPECT_GE(yields() - before, 2);
  EXPECT_GE(probe.idleCalls, 1);
  EXPECT_EQ(probe.runs, 0);
}

// One yield before the wait, one per cycle, one after: idle runs once per cycle and once
// at the end, so once less than the host yields.
TEST_F(ThreadedRunner, IdleRunsOncePerCycleAndOnceAfterOnTheCallingThread) {
  if (YieldIsHidden()) GTEST_SKIP() << "the host has no REALYieldToRB here";
  Probe probe;
  probe.workTime = milliseconds(30);
  const long before = yields();
  voq::RunThreaded(&probe, ProbeWork, ProbeIdle);
  const long yielded = yields() - before;
  EXPECT_EQ(probe.idleCalls, yielded - 1);
  EXPECT_GE(probe.idleCalls, 10) << "a cycle is about 1 ms";
  EXPECT_FALSE(probe.idleOnOtherThread);
  EXPECT_FALSE(probe.idleWithOtherJob);
  EXPECT_EQ(probe.runs, 1);
}

TEST_F(ThreadedRunner, TheHostKeepsRunningThreadsAndTimersWhileItWaits) {
  if (YieldIsHidden()) GTEST_SKIP() << "the host has no REALYieldToRB here";
  threadstest::Bystanders others;
  Probe probe;
  probe.workTime = milliseconds(60);
  voq::RunThreaded(&probe, ProbeWork, nullptr);
  others.stop();
  EXPECT_EQ(probe.runs, 1);
  EXPECT_GE(others.threadSteps(), 10);
  EXPECT_GE(others.timerActions(), 10);
}

// A host thread runs its own RunThreaded while the main thread's waits; each run has its
// own task, and the shorter one ends first.
TEST_F(ThreadedRunner, RunsOnTwoHostThreadsNest) {
  if (YieldIsHidden()) GTEST_SKIP() << "the host has no REALYieldToRB here";
  Probe outer, inner;
  outer.workTime = milliseconds(80);
  inner.workTime = milliseconds(10);
  bool innerDoneFirst = false;
  HostObject thread = voqhost::newThread([&](const HostObject&) {
    inner.caller = std::this_thread::get_id();
    voq::RunThreaded(&inner, ProbeWork, ProbeIdle);
    innerDoneFirst = outer.runs == 0;
  });
  thread.call("Start");
  voq::RunThreaded(&outer, ProbeWork, ProbeIdle);
  ASSERT_TRUE(voqhost::runThreadsToEnd());
  EXPECT_EQ(outer.runs, 1);
  EXPECT_EQ(inner.runs, 1);
  EXPECT_TRUE(innerDoneFirst);
  EXPECT_FALSE(inner.idleOnOtherThread);
  EXPECT_FALSE(outer.idleOnOtherThread);
}

// On the POSIX path a thread the system refuses means no work and no waiting; on the
// dispatch path there is no thread to refuse, and the work runs all the same.
TEST_F(ThreadedRunner, WhenTheSystemRefusesAThread) {
  bool filtered = false;
  long yielded = -1;
  Probe probe;
  HostObject thread = voqhost::newThread([&](const HostObject&) {
    filtered = threadstest::RefuseThreadCreationOnThisThread();
    if (!filtered) return;
    probe.caller = std::this_thread::get_id();
    const long before = yields();
    voq::RunThreaded(&probe, ProbeWork, ProbeIdle);
    yielded = yields() - before;
  });
  thread.call("Start");
  ASSERT_TRUE(voqhost::runThreadsToEnd());
  if (!filtered) GTEST_SKIP() << "this system does not let a thread refuse thread creation";
  if (threadstest::OnDispatchPath()) {
    EXPECT_EQ(probe.runs, 1);
  } else {
    EXPECT_EQ(probe.runs, 0);
    EXPECT_EQ(probe.idleCalls, 0);
    EXPECT_EQ(yielded, 0);
  }
}

TEST_F(ThreadedRunner, TheDispatchPathIsTakenWhereThePlatformHasIt) {
  const uint64_t before = VOQDispatchFinishedWorkItems();
  Probe probe;
  voq::RunThreaded(&probe, ProbeWork, nullptr);
  EXPECT_EQ(probe.runs, 1);
  EXPECT_EQ(VOQDispatchFinishedWorkItems() - before, threadstest::OnDispatchPath() ? 1u : 0u);
}

// Linux keeps 15 bytes of a name; the platform cuts "NSImageCompression" to fit. Without
// the platform's naming the thread keeps the name it had.
TEST_F(ThreadedRunner, SetThreadNameCutsALongNameToFit) {
  char before[32] = {}, after[32] = {};
  std::thread([&] {
    pthread_getname_np(pthread_self(), before, sizeof before);
    voq::SetThreadName("NSImageCompression");
    pthread_getname_np(pthread_self(), after, sizeof after);
  }).join();
  if (threadstest::OnDispatchPath())
    EXPECT_STREQ(after, "NSImageCompress");
  else
    EXPECT_STREQ(after, before);
}

TEST_F(ThreadedRunner, WithoutTheHostsYieldTheWaitStillEnds) {
  if (!YieldIsHidden()) GTEST_SKIP() << "only where the host hides REALYieldToRB";
  Probe probe;
  probe.workTime = milliseconds(10);
  voq::RunThreaded(&probe, ProbeWork, ProbeIdle);
  EXPECT_EQ(probe.runs, 1);
  EXPECT_EQ(yields(), 0);
  EXPECT_GE(probe.idleCalls, 2);
  EXPECT_GT(host().hiddenLookups("REALYieldToRB"), 0);
}

}  // namespace
