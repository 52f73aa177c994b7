// One run of the app: its clock, random numbers, main thread, workers, timers and process-wide
// state. There is one runtime at a time, and the thread that makes it is the main thread. The free
// functions below act on it, from any thread unless they say otherwise.
//
// An exception that leaves a job or a timer's callback is logged.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>

#include "base/clock.h"
#include "base/errors.h"
#include "base/random.h"

namespace base {

using Job = std::function<void()>;

class Runtime {
 public:
  struct Options {
    std::uint64_t seed = 0;
    // With none, the workers' jobs run on the main thread inside Pump(), in a repeatable order.
    int workers = 4;
  };

  Runtime(const Clock& clock, Options options);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  // Releases the threads that are blocked on the main thread, lets the workers finish their jobs,
  // runs the AtQuit hooks, ends all tasks, and destroys the slots from the newest to the oldest.
  ~Runtime();

  // Runs the timers that are due, then the work that has been posted to the main thread.
  void Pump();
  // Resumes the tasks that wait for a frame.
  void ResumeFrameWaiters();

  // Whether posted work, a worker's job or an Activity is outstanding. Whoever drives a manual
  // clock waits for these, so that real work takes no time on it.
  bool IsBusy() const;
  // Blocks until there is work for Pump() or nothing is busy, at most for `limit` of real time.
  void WaitForWork(Duration limit);

  struct State;

 private:
  std::unique_ptr<State> _state;
};

const Clock& RunClock();
inline Duration Now() { return RunClock().Now(); }
inline UtcTime UtcNow() { return RunClock().UtcNow(); }
inline LocalTime LocalNow() {
  return LocalTime(UtcNow().time_since_epoch() + RunClock().UtcOffset());
}
Random& Rng();

bool IsMainThread();
// The job runs in a later Pump(), also when the main thread posts it. Dropped when quitting.
void PostToMain(Job job);
// Returns when the job has run: at once on the main thread, else after its next Pump(). False
// when the app quits first. The caller must hold no lock that the main thread takes.
bool RunOnMain(const Job& job);
// Jobs may run side by side. One that is posted while quitting is dropped.
void PostToWorker(Job job);

// For threads of one's own: the hook stops and joins them while every slot is still there.
void AtQuit(Job hook);

// Marks real work outside the workers, such as a transfer, for Runtime::IsBusy().
class Activity {
 public:
  Activity();
  Activity(const Activity&) = delete;
  Activity& operator=(const Activity&) = delete;
  ~Activity();
};

enum class Thread { Main, Worker };

// A callback that is due later on the run's clock. Destroying or replacing the timer cancels it;
// a callback that a worker has already begun is not waited for.
class [[nodiscard]] Timer {
 public:
  Timer() = default;
  Timer(Timer&&) noexcept = default;
  Timer& operator=(Timer&& other) noexcept;
  ~Timer() { Cancel(); }

  static Timer After(Duration delay, Job callback, Thread thread = Thread::Main);
  // Each period is counted from the end of the last call, so calls never overlap.
  static Timer Every(Duration period, Job callback, Thread thread = Thread::Main);

  void Cancel();
  // Whether a call is still to come.
  bool IsPending() const;

  struct Entry;

 private:
  explicit Timer(std::shared_ptr<Entry> entry) : _entry(std::move(entry)) {}

  std::shared_ptr<Entry> _entry;
};

namespace detail {

using SlotCell = std::atomic<void*>;
template <class T>
inline SlotCell slotCell = nullptr;

void* MakeSlot(SlotCell& cell, std::shared_ptr<void> (*make)());
void FillSlot(SlotCell& cell, std::shared_ptr<void> object);
void AtNextFrame(Job job);

}  // namespace detail

// The run's one T, made on first use and destroyed when the app quits. This is where static
// facades and singletons keep their state.
template <class T>
T& Slot() {
  void* object = detail::slotCell<T>.load(std::memory_order_acquire);
  if (!object) {
    object = detail::MakeSlot(detail::slotCell<T>,
                              []() -> std::shared_ptr<void> { return std::make_shared<T>(); });
  }
  return *static_cast<T*>(object);
}

// Fills the slot of T with an object made elsewhere, such as the implementation of an interface.
// An earlier one is no longer handed out, and lives until the app quits.
template <class T>
T& Provide(std::type_identity_t<std::shared_ptr<T>> object) {
  T& provided = Require(object, "The provided object");
  detail::FillSlot(detail::slotCell<T>, std::move(object));
  return provided;
}

// Null while the slot of T is empty.
template <class T>
T* FindSlot() {
  return static_cast<T*>(detail::slotCell<T>.load(std::memory_order_acquire));
}

// What was provided for T. Throws AbsentError.
template <class T>
T& Provided() {
  if (T* object = FindSlot<T>()) return *object;
  ThrowAbsent(TypeName(typeid(T)));
}

}  // namespace base
