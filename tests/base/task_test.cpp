/*
 * Runs coroutines on a TestRun, whose clock is moved by the test or by awaiting a delay, so
 * seconds of waiting are exact and cost no real time. Small routines write their progress into
 * variables of the test, which then compares order and counts. The later tests cover semaphores,
 * worker threads, timers and slots, mainly at the moment something is stopped or the run restarts.
 */
#include "base/task.h"

#include <atomic>
#include <thread>

#include <gmock/gmock.h>

#include "base/waits.h"
#include "tests/support/test_run.h"

namespace base {
namespace {

using support::TestRun;
using testing::ElementsAre;

Task<int> Later(int value, Duration delay) {
  co_await RealTime(delay);
  if (value < 0) throw FormatError("negative");
  co_return value;
}

Routine Append(std::vector<int>& to, int value, Duration delay) {
  to.push_back(co_await Later(value, delay));
}

// Counts on resuming, so the first run up to NextFrame adds nothing. The unnamed pointer lives in
// the coroutine's frame, and its use count tells whether that frame was freed.
Routine CountFrames(int& frames, std::shared_ptr<int> /*held*/ = nullptr) {
  for (;; ++frames) co_await NextFrame();
}

TEST(Task, WaitsOnTheRunsClockAndPassesResultsAndErrorsUp) {
  TestRun run;
  EXPECT_EQ(run.Await(Later(7, 5s)), 7);
  EXPECT_EQ(run.clock.Now(), 5s);
  EXPECT_THROW(run.Await(Later(-1, 1s)), FormatError);

  std::vector<int> results;
  // Nobody awaits a spawned routine, so its exception can only surface in the log.
  Spawn(Append(results, -1, 1s));
  run.Advance(1s);
  EXPECT_TRUE(run.log.Has("negative", LogKind::Exception));
}

TEST(Task, EndsWithItsScopeOrTheRunAndReleasesItsLocals) {
  TestRun run;
  int frames = 0;
  const auto held = std::make_shared<int>();
  {
    TaskScope scope;
    scope.Start(CountFrames(frames, held));
    run.Frame();
  }
  run.Frame();
  EXPECT_EQ(frames, 1);
  // Only the test's own pointer is left: the end of the scope freed the frame and did not merely
  // stop resuming it.
  EXPECT_EQ(held.use_count(), 1);

  Spawn(CountFrames(frames, held));
  run.Restart();
  EXPECT_EQ(held.use_count(), 1);
}

Routine DestroyOwnScope(std::unique_ptr<TaskScope>& scope, std::vector<int>& steps) {
  co_await NextFrame();
  // Destroys the scope that owns this very coroutine while it runs. Its frame must last until the
  // next co_await, so step 1 is recorded and step 2 is not.
  scope.reset();
  steps.push_back(1);
  co_await NextFrame();
  steps.push_back(2);
}

TEST(Task, ThatStopsItselfRunsToItsNextWait) {
  TestRun run;
  std::vector<int> steps;
  auto scope = std::make_unique<TaskScope>();
  scope->Start(DestroyOwnScope(scope, steps));
  run.Advance(1s);
  EXPECT_THAT(steps, ElementsAre(1));
}

TEST(Task, IsHeldWhilePaused) {
  TestRun run;
  int frames = 0;
  TaskHandle task = Spawn(CountFrames(frames));
  task.SetPaused(true);
  run.Advance(1s);
  task.SetPaused(false);
  // Paused time is not made up for later: the count starts with the two frames after the release.
  EXPECT_EQ(frames, 0);
  run.Frame();
  run.Frame();
  EXPECT_EQ(frames, 2);
}

Routine ManyInstantSteps() {
  // If each finished wait resumed the loop by a nested call, 200,000 of them would overflow the
  // stack.
  for (int i = 0; i < 200'000; ++i) co_await Until([] { return true; });
}

TEST(Task, ALoopOverTasksThatNeverWaitKeepsTheStackFlat) {
  TestRun run;
  // Done without a single frame: waits that are already fulfilled do not suspend until the next
  // one.
  EXPECT_TRUE(Spawn(ManyInstantSteps()).IsDone());
}

TEST(Task, WhenAllWaitsForTheRestBeforeItFails) {
  TestRun run;
  std::vector<int> results;
  std::vector<Routine> tasks;
  tasks.push_back(Append(results, 3, 3s));
  tasks.push_back(Append(results, -1, 1s));
  tasks.push_back(Append(results, 2, 2s));
  // The failure comes at 1s but is thrown only after the last task at 3s; otherwise 2 and 3 would
  // be missing. They are listed as they finished, not as they were started.
  EXPECT_THROW(run.Await(WhenAll(std::move(tasks))), FormatError);
  EXPECT_THAT(results, ElementsAre(2, 3));
}

Routine Inside(const Semaphore& semaphore, std::vector<int>& entered, int id) {
  // Held in a local across the wait, so the place is given back when the routine ends or is
  // destroyed.
  const auto permit = co_await semaphore.Acquire();
  entered.push_back(id);
  co_await RealTime(1s);
}

TEST(Semaphore, AdmitsInOrderAndSkipsStoppedWaiters) {
  TestRun run;
  const Semaphore semaphore(2);
  std::vector<int> entered;
  std::vector<TaskHandle> tasks;
  for (int id = 0; id < 5; ++id) tasks.push_back(Spawn(Inside(semaphore, entered, id)));
  tasks[2].Stop();
  EXPECT_THAT(entered, ElementsAre(0, 1));
  run.Advance(1s);
  // At 1s both places come free and go to 3 and 4; the stopped 2 neither enters nor uses one up.
  EXPECT_THAT(entered, ElementsAre(0, 1, 3, 4));
}

Routine WaitUntilStopped(const Semaphore& semaphore, std::stop_token token, bool& admitted) {
  admitted = co_await semaphore.Acquire(std::move(token)) != nullptr;
}

TEST(Semaphore, AStoppedWaitEndsAtOnceAndHoldsNoPlace) {
  TestRun run;
  const Semaphore semaphore(1);
  std::vector<int> entered;
  std::stop_source stop;
  // Starts as true, so that false later proves the stopped wait did return, with a null permit.
  bool admitted = true;
  const TaskHandle first = Spawn(Inside(semaphore, entered, 0));
  const TaskHandle stopped = Spawn(WaitUntilStopped(semaphore, stop.get_token(), admitted));
  const TaskHandle last = Spawn(Inside(semaphore, entered, 2));
  stop.request_stop();
  run.Settle();
  EXPECT_TRUE(stopped.IsDone());
  EXPECT_FALSE(admitted);
  run.Advance(1s);
  // The place freed by 0 passes over the stopped waiter to 2.
  EXPECT_THAT(entered, ElementsAre(0, 2));
  EXPECT_FALSE(run.Await(semaphore.Acquire(stop.get_token())));
}

TEST(Runtime, WorkRunsOffTheMainThreadAndTakesNoManualTime) {
  TestRun run({.workers = 2});
  EXPECT_FALSE(run.Await(OnWorker([] { return IsMainThread(); })));
  EXPECT_THROW(run.Await(OnWorker([] { throw FormatError("bad"); })), FormatError);
  EXPECT_EQ(run.clock.Now(), 0s);
}

TEST(Runtime, QuittingReleasesAWorkerThatWaitsForTheMainThread) {
  TestRun run({.workers = 1});
  std::atomic<bool> started = false;
  bool ran = false;
  bool reported = true;
  PostToWorker([&] {
    started = true;
    // Blocks the worker until the main thread answers. Restart must release it with false, or it
    // would wait for a thread that is itself waiting for the worker.
    reported = RunOnMain([&] { ran = true; });
  });
  while (!started) std::this_thread::yield();
  run.Restart();
  EXPECT_FALSE(ran);
  EXPECT_FALSE(reported);
}

TEST(Runtime, TimersRepeatUntilTheyAreDestroyed) {
  TestRun run({.workers = 1});
  int calls = 0;
  Timer timer = Timer::Every(100ms, [&] { ++calls; }, Thread::Worker);
  run.Advance(1s);
  timer = {};
  // The first second gave ten calls at 100ms; this one must add none.
  run.Advance(1s);
  EXPECT_EQ(calls, 10);
}

// Each Id makes a type of its own, and with it a slot of its own.
template <int Id>
struct Noisy {
  ~Noisy() { Log::Info("slot {}", Id); }
  int value = 0;
};

TEST(Runtime, SlotsEndWithTheRunNewestFirst) {
  TestRun run;
  Slot<Noisy<1>>().value = 1;
  Slot<Noisy<2>>().value = 2;
  run.Restart();
  EXPECT_THAT(run.log.Lines(), ElementsAre("slot 2", "slot 1"));
  // Must come before the next line: Provided throws where nothing exists, while Slot makes a new
  // value, here with 0 and not the old 1.
  EXPECT_THROW(Provided<Noisy<1>>(), AbsentError);
  EXPECT_EQ(Slot<Noisy<1>>().value, 0);
}

}  // namespace
}  // namespace base
