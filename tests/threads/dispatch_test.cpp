// The platform's dispatch queues and thread naming: work runs once each, on pool
// threads, side by side; queues exist for the four priorities only; a forked child gets
// a pool of its own; where no pool thread can be started the work runs on the caller;
// names are cut to the 15 bytes Linux keeps. On the older system's platform the three
// functions are absent.
#include <gmock/gmock.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "dispatch/dispatch.h"
#include "dispatch/thread_name.h"
#include "host/api/isolated_process.h"
#include "threads_test_support.h"

namespace {

using std::chrono::seconds;

bool OlderSystem() {
  const char* older = std::getenv("VOQ_TEST_OLDER_SYSTEM");
  return older && std::string(older) == "1";
}

// The sanitizers' run times do not survive a fork of a process whose other threads may
// be inside them (an allocation's lock held at the fork stays held in the child).
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizer = true;
#else
constexpr bool kSanitizer = false;
#endif

// Counts down to zero; waiters wait with a deadline.
class Countdown {
 public:
  explicit Countdown(int count) : count_(count) {}
  void arrive() {
    std::lock_guard<std::mutex> held(lock_);
    if (--count_ == 0) zero_.notify_all();
  }
  bool waitForZero(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> held(lock_);
    return zero_.wait_for(held, timeout, [&] { return count_ <= 0; });
  }

 private:
  std::mutex lock_;
  std::condition_variable zero_;
  int count_;
};

// The pool counts an item once its function has returned, a moment after what the
// function did can be seen: waits until it has counted `count` items in all.
bool PoolHasFinished(uint64_t count) {
  for (int i = 0; i < 5000 && VOQDispatchFinishedWorkItems() < count; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return VOQDispatchFinishedWorkItems() >= count;
}

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    if (OlderSystem()) GTEST_SKIP() << "the older system has no dispatch";
  }
};

TEST_F(Dispatch, GlobalQueuesExistForTheFourPrioritiesOnly) {
  dispatch_queue_t high = dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_HIGH, 0);
  dispatch_queue_t normal = dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0);
  dispatch_queue_t low = dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_LOW, 0);
  dispatch_queue_t background = dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_BACKGROUND, 0);
  for (dispatch_queue_t q : {high, normal, low, background}) EXPECT_NE(q, nullptr);
  EXPECT_NE(high, normal);
  EXPECT_NE(low, background);
  EXPECT_EQ(normal, dispatch_get_global_queue(0, 0));
  EXPECT_EQ(dispatch_get_global_queue(1, 0), nullptr);
  EXPECT_EQ(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 1), nullptr);
}

struct Tally {
  std::atomic<int> runs{0};
  std::atomic<bool> onCaller{false};
  std::thread::id caller = std::this_thread::get_id();
  Countdown done;
  explicit Tally(int count) : done(count) {}
};

void Count(void* context) {
  auto* tally = static_cast<Tally*>(context);
  if (std::this_thread::get_id() == tally->caller) tally->onCaller = true;
  ++tally->runs;
  tally->done.arrive();
}

TEST_F(Dispatch, EveryItemRunsOnceOnAPoolThread) {
  constexpr int kItems = 500;
  Tally tally(kItems);
  const uint64_t finished = VOQDispatchFinishedWorkItems();
  const intptr_t priorities[] = {DISPATCH_QUEUE_PRIORITY_HIGH, DISPATCH_QUEUE_PRIORITY_DEFAULT,
                                 DISPATCH_QUEUE_PRIORITY_LOW, DISPATCH_QUEUE_PRIORITY_BACKGROUND};
  for (int i = 0; i < kItems; ++i)
    dispatch_async_f(dispatch_get_global_queue(priorities[i % 4], 0), &tally, Count);
  ASSERT_TRUE(tally.done.waitForZero(seconds(30)));
  EXPECT_EQ(tally.runs, kItems);
  EXPECT_FALSE(tally.onCaller);
  EXPECT_TRUE(PoolHasFinished(finished + kItems));
  EXPECT_EQ(VOQDispatchFinishedWorkItems() - finished, static_cast<uint64_t>(kItems));
  EXPECT_GE(VOQDispatchPoolThreads(), 1u);
}

// Each item waits until all have started: they can only finish if they run side by side.
TEST_F(Dispatch, ItemsRunSideBySide) {
  constexpr int kItems = 8;
  struct Meeting {
    Countdown started{kItems};
    Countdown finished{kItems};
  } meeting;
  const uint64_t finished = VOQDispatchFinishedWorkItems();
  for (int i = 0; i < kItems; ++i)
    dispatch_async_f(dispatch_get_global_queue(0, 0), &meeting, [](void* context) {
      auto* m = static_cast<Meeting*>(context);
      m->started.arrive();
      if (m->started.waitForZero(seconds(30))) m->finished.arrive();
    });
  EXPECT_TRUE(meeting.finished.waitForZero(seconds(30)));
  EXPECT_TRUE(PoolHasFinished(finished + kItems));
}

TEST_F(Dispatch, ANullQueueOrFunctionSubmitsNothing) {
  const uint64_t finished = VOQDispatchFinishedWorkItems();
  Tally tally(1);
  dispatch_async_f(nullptr, &tally, Count);
  dispatch_async_f(dispatch_get_global_queue(0, 0), &tally, nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(tally.runs, 0);
  EXPECT_EQ(VOQDispatchFinishedWorkItems(), finished);
}

// A forked child has none of its parent's pool threads; its work still runs, and where
// it cannot start a thread either, the work runs on the submitting thread.
TEST_F(Dispatch, AForkedChildGetsAPoolOfItsOwn) {
  if (kSanitizer) GTEST_SKIP() << "a sanitizer's run time does not survive this fork";
  const uint64_t finished = VOQDispatchFinishedWorkItems();
  Tally warmUp(1);
  dispatch_async_f(dispatch_get_global_queue(0, 0), &warmUp, Count);
  ASSERT_TRUE(warmUp.done.waitForZero(seconds(30)));
  ASSERT_TRUE(PoolHasFinished(finished + 1));

  voqhost::ChildResult child = voqhost::runIsolated([] {
    voqhost::ChildChecks check;
    check.expectEq(VOQDispatchPoolThreads(), size_t{0}, "no pool thread after the fork");
    Tally tally(1);
    dispatch_async_f(dispatch_get_global_queue(0, 0), &tally, Count);
    check.expect(tally.done.waitForZero(seconds(30)), "the child's work runs");
    check.expect(!tally.onCaller, "on a pool thread of the child");
    return check.exitCode();
  });
  EXPECT_TRUE(child.ok()) << child.output;

  // The refusing thread is a thread of its own: the leak checker at exit starts threads.
  voqhost::ChildResult refused = voqhost::runIsolated([] {
    voqhost::ChildChecks check;
    std::thread([&] {
      if (!threadstest::RefuseThreadCreationOnThisThread()) return;
      Tally tally(1);
      dispatch_async_f(dispatch_get_global_queue(0, 0), &tally, Count);
      check.expectEq(tally.runs.load(), 1, "the work ran before dispatch_async_f returned");
      check.expect(tally.onCaller, "on the submitting thread");
    }).join();
    return check.exitCode();
  });
  EXPECT_TRUE(refused.ok()) << refused.output;
}

std::string NameAfterSetting(const char* name, int* result = nullptr) {
  char after[64] = {};
  std::thread([&] {
    int r = pthread_setname_np(name);
    if (result) *result = r;
    pthread_getname_np(pthread_self(), after, sizeof after);
  }).join();
  return after;
}

TEST_F(Dispatch, ThreadNamesAreCutToTheFifteenBytesLinuxKeeps) {
  EXPECT_EQ(NameAfterSetting("NSImageLoad"), "NSImageLoad");
  EXPECT_EQ(NameAfterSetting("NSImageCompression"), "NSImageCompress");
  EXPECT_EQ(NameAfterSetting("exactly15bytes!"), "exactly15bytes!");
  // "é" takes bytes 15 and 16: the cut comes before it, not inside it.
  EXPECT_EQ(NameAfterSetting("fourteen bytes\xC3\xA9tc"), "fourteen bytes");
  int result = 0;
  NameAfterSetting(nullptr, &result);
  EXPECT_EQ(result, EINVAL);
}

TEST(OlderSystemDispatch, TheOlderSystemHasNoDispatchAndNoThreadNaming) {
  const bool absent = dispatch_async_f == nullptr;
  EXPECT_EQ(absent, OlderSystem());
  EXPECT_EQ(dispatch_get_global_queue == nullptr, OlderSystem());
  int (*setName)(const char*) = &pthread_setname_np;
  EXPECT_EQ(setName == nullptr, OlderSystem());
}

}  // namespace
