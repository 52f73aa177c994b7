/*
 * Passes jobs between the main thread and a worker pool through one State, which the free
 * functions reach by the global pointer `current`. Work for the main thread queues in `posted`
 * until Pump() runs it; timers wait in a map by due time until Pump() fires them or posts them to
 * a worker. The queues are emptied under the mutex but their jobs run outside it, since a job may
 * post more work and so take the same mutex.
 */
#include "base/runtime.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include "base/log.h"
#include "base/task.h"

namespace base {

struct Timer::Entry {
  std::optional<Duration> period;
  Thread thread;
  std::atomic<bool> pending = true;
  // Dropped at cancellation, so that what it captured does not linger until the due time.
  std::mutex mutex;
  std::shared_ptr<const Job> callback;

  // With `release` this ends the timer: the callback is taken out, and a later call gets null. The
  // caller holds what is returned, so captured objects are destroyed after the mutex is let go,
  // and a callback may cancel its own timer while it runs.
  std::shared_ptr<const Job> Callback(bool release) {
    const std::lock_guard lock(mutex);
    if (release) pending = false;
    return release ? std::exchange(callback, nullptr) : callback;
  }
};

struct Runtime::State {
  struct FilledSlot {
    detail::SlotCell* cell;
    std::shared_ptr<void> object;
  };

  State(const Clock& clock, Options options) : clock(clock), random(options.seed) {
    if (options.workers > 0) workers.emplace(options.workers);
  }

  const Clock& clock;
  Random random;
  const std::thread::id mainThread = std::this_thread::get_id();
  std::optional<boost::asio::thread_pool> workers;
  std::vector<Job> frameWaiters;

  // Recursive, because making one slot's object may ask for another slot on the same thread.
  std::recursive_mutex slotMutex;
  std::vector<FilledSlot> slots;

  // Guards the rest.
  std::mutex mutex;
  std::condition_variable changed;
  bool quitting = false;
  int activities = 0;
  std::deque<Job> posted;
  // The workers' jobs, when there are no workers.
  std::deque<Job> standIn;
  // Weak, so that a destroyed timer simply expires here. Timers with equal due times keep the
  // order in which they were added.
  std::multimap<Duration, std::weak_ptr<Timer::Entry>> timers;
  std::vector<Job> quitHooks;

  bool HasWork() const { return !posted.empty() || !standIn.empty(); }

  // Takes what a guarded container holds, to be run or destroyed outside the lock.
  template <class Container>
  Container Take(Container& container) {
    const std::lock_guard lock(mutex);
    return std::exchange(container, {});
  }

  std::optional<FilledSlot> TakeNewestSlot() {
    const std::lock_guard lock(slotMutex);
    if (slots.empty()) return std::nullopt;
    FilledSlot slot = std::move(slots.back());
    slots.pop_back();
    slot.cell->store(nullptr);
    return slot;
  }
};

namespace {

std::atomic<Runtime::State*> current = nullptr;

Runtime::State& Current() { return Require(current.load(), "The runtime"); }

template <class Jobs>
void RunAll(const Jobs& jobs) {
  for (const Job& job : jobs) LogFailure(job);
}

void Schedule(const std::shared_ptr<Timer::Entry>& entry, Duration delay) {
  Runtime::State& state = Current();
  const std::lock_guard lock(state.mutex);
  state.timers.emplace(state.clock.Now() + delay, entry);
}

// A one-shot timer gives up its callback before the call, so it is not pending while it runs. A
// repeating one is scheduled after the call: with a period of 100, fired at 100 and busy for 30,
// it is next due at 230.
void Fire(const std::shared_ptr<Timer::Entry>& entry) {
  const auto callback = entry->Callback(/*release=*/!entry->period);
  if (!callback) return;
  LogFailure(*callback);
  if (entry->pending) Schedule(entry, *entry->period);
}

std::shared_ptr<Timer::Entry> StartTimer(Duration delay, bool repeats, Job callback,
                                         Thread thread) {
  auto entry = std::make_shared<Timer::Entry>();
  if (repeats) entry->period = delay;
  entry->thread = thread;
  entry->callback = std::make_shared<const Job>(std::move(callback));
  Schedule(entry, delay);
  return entry;
}

}  // namespace

Runtime::Runtime(const Clock& clock, Options options)
    : _state(std::make_unique<State>(clock, options)) {
  if (current) throw std::logic_error("There is a runtime already");
  current = _state.get();
}

Runtime::~Runtime() {
  State& state = *_state;
  {
    const std::lock_guard lock(state.mutex);
    state.quitting = true;
  }
  state.changed.notify_all();
  // Comes before any teardown, because jobs still in the pool use the runtime. What they post by
  // now is dropped.
  if (state.workers) state.workers->join();
  RunAll(state.Take(state.standIn));
  RunAll(state.Take(state.quitHooks));

  detail::Fiber::StopAll();
  state.Take(state.posted);
  std::exchange(state.frameWaiters, {});
  // A slot that a destructor makes anew is destroyed in its turn.
  while (state.TakeNewestSlot()) RunAll(state.Take(state.quitHooks));
  // Comes last, since destructors run above may still call the free functions, which need a
  // current runtime.
  current = nullptr;
}

void Runtime::Pump() {
  State& state = *_state;
  std::vector<std::weak_ptr<Timer::Entry>> due;
  {
    const std::lock_guard lock(state.mutex);
    // Timers due exactly now are included. They leave the map before any of them fires, so a zero
    // delay set in a callback waits for the next Pump() instead of looping here.
    const auto later = state.timers.upper_bound(state.clock.Now());
    for (auto at = state.timers.begin(); at != later; ++at) due.push_back(std::move(at->second));
    state.timers.erase(state.timers.begin(), later);
  }
  for (const auto& timer : due) {
    const auto entry = timer.lock();
    if (!entry) continue;
    if (entry->thread == Thread::Main) {
      Fire(entry);
    } else {
      PostToWorker([entry] { Fire(entry); });
    }
  }
  RunAll(state.Take(state.standIn));
  RunAll(state.Take(state.posted));
}

// The list is swapped out first, so a task that waits again is resumed in the next frame and not
// in this loop.
void Runtime::ResumeFrameWaiters() { RunAll(std::exchange(_state->frameWaiters, {})); }

bool Runtime::IsBusy() const {
  const std::lock_guard lock(_state->mutex);
  return _state->HasWork() || _state->activities > 0;
}

void Runtime::WaitForWork(Duration limit) {
  State& state = *_state;
  std::unique_lock lock(state.mutex);
  state.changed.wait_for(lock, limit, [&] { return state.HasWork() || state.activities == 0; });
}

const Clock& RunClock() { return Current().clock; }
Random& Rng() { return Current().random; }
bool IsMainThread() { return std::this_thread::get_id() == Current().mainThread; }

void PostToMain(Job job) {
  Runtime::State& state = Current();
  const std::lock_guard lock(state.mutex);
  if (state.quitting) return;
  state.posted.push_back(std::move(job));
  state.changed.notify_all();
}

bool RunOnMain(const Job& job) {
  if (IsMainThread()) {
    LogFailure(job);
    return true;
  }
  // Posted work never runs once the main thread is quitting, so it may refer to this stack.
  Runtime::State& state = Current();
  bool done = false;
  PostToMain([&] {
    LogFailure(job);
    // Set under the mutex, so that the waiter cannot miss the change between its check and its
    // sleep.
    const std::lock_guard lock(state.mutex);
    done = true;
    state.changed.notify_all();
  });
  std::unique_lock lock(state.mutex);
  state.changed.wait(lock, [&] { return done || state.quitting; });
  return done;
}

void PostToWorker(Job job) {
  Runtime::State& state = Current();
  // Made before the lock and let go after it, because an Activity takes the same mutex at both
  // ends. The copy that goes to the pool keeps IsBusy() true until the job has run.
  const auto activity = std::make_shared<Activity>();
  const std::lock_guard lock(state.mutex);
  if (state.quitting) return;
  if (state.workers) {
    boost::asio::post(*state.workers, [activity, job = std::move(job)] { LogFailure(job); });
  } else {
    state.standIn.push_back(std::move(job));
    state.changed.notify_all();
  }
}

void AtQuit(Job hook) {
  Runtime::State& state = Current();
  const std::lock_guard lock(state.mutex);
  state.quitHooks.push_back(std::move(hook));
}

Activity::Activity() {
  Runtime::State& state = Current();
  const std::lock_guard lock(state.mutex);
  ++state.activities;
}

Activity::~Activity() {
  Runtime::State* state = current;
  if (!state) return;
  const std::lock_guard lock(state->mutex);
  if (--state->activities == 0) state->changed.notify_all();
}

Timer Timer::After(Duration delay, Job callback, Thread thread) {
  return Timer(StartTimer(delay, false, std::move(callback), thread));
}

Timer Timer::Every(Duration period, Job callback, Thread thread) {
  return Timer(StartTimer(period, true, std::move(callback), thread));
}

Timer& Timer::operator=(Timer&& other) noexcept {
  // Cancels the old timer on return. Dropping its entry would not be enough: a job already posted
  // to a worker holds the entry too and would still call back.
  const Timer replaced(std::exchange(_entry, std::move(other._entry)));
  return *this;
}

void Timer::Cancel() {
  if (const auto entry = std::exchange(_entry, nullptr)) entry->Callback(/*release=*/true);
}

bool Timer::IsPending() const { return _entry && _entry->pending; }

namespace detail {

void* MakeSlot(SlotCell& cell, std::shared_ptr<void> (*make)()) {
  const std::lock_guard lock(Current().slotMutex);
  // Checked again under the lock, as another thread may have made the object meanwhile. Slots
  // first filled inside make() are recorded before this one and so destroyed after it.
  if (!cell.load()) FillSlot(cell, make());
  return cell.load();
}

void FillSlot(SlotCell& cell, std::shared_ptr<void> object) {
  Runtime::State& state = Current();
  const std::lock_guard lock(state.slotMutex);
  cell.store(object.get());
  state.slots.push_back({&cell, std::move(object)});
}

void AtNextFrame(Job job) { Current().frameWaiters.push_back(std::move(job)); }

}  // namespace detail
}  // namespace base
