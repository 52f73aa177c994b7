// What a task can wait for. Every wait goes on on the main thread.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/clock.h"
#include "base/runtime.h"
#include "base/task.h"

namespace base {

struct NextFrame : std::suspend_always {
  template <class Promise>
  void await_suspend(std::coroutine_handle<Promise> task) const {
    detail::AtNextFrame(Waker(task));
  }
};

// Time on the run's clock, whatever the game's time scale.
class RealTime : public std::suspend_always {
 public:
  explicit RealTime(Duration delay) : _delay(delay) {}

  template <class Promise>
  void await_suspend(std::coroutine_handle<Promise> task) {
    _timer = Timer::After(_delay, Waker(task));
  }

 private:
  Duration _delay;
  Timer _timer;
};

// Checks at once, and then once a frame.
Routine Until(std::function<bool()> condition);

// Runs the tasks side by side and waits for all of them. The first exception is then rethrown.
Routine WhenAll(std::vector<Routine> tasks);

// Runs the task, and keeps `owner` alive until it ends: for a method of a shared object.
Routine Holding(std::shared_ptr<void> owner, Routine task);

// A result that arrives later, as a rule in a callback. Copies share it. It is set once, from any
// thread, and later attempts change nothing; any number of tasks may await it. They go on in the
// Pump() after it was set.
template <class T = std::monostate>
class Completion {
 public:
  bool Set(T value = {}) const {
    return Settle([&] { _state->value.emplace(std::move(value)); });
  }
  bool Fail(std::exception_ptr error) const {
    return Settle([&] { _state->error = std::move(error); });
  }
  bool IsDone() const {
    const std::lock_guard lock(_state->mutex);
    return _state->IsDone();
  }

  bool await_ready() const { return IsDone(); }
  template <class Promise>
  bool await_suspend(std::coroutine_handle<Promise> task) const {
    const std::lock_guard lock(_state->mutex);
    if (_state->IsDone()) return false;
    _state->waiters.emplace_back(task);
    return true;
  }
  // A value that cannot be copied is moved out, so it has one taker.
  T await_resume() const {
    if (_state->error) std::rethrow_exception(_state->error);
    if constexpr (std::is_copy_constructible_v<T>) {
      return *_state->value;
    } else {
      return *std::move(_state->value);
    }
  }

 private:
  struct State {
    bool IsDone() const { return value || error; }

    std::mutex mutex;
    std::optional<T> value;
    std::exception_ptr error;
    std::vector<Waker> waiters;
  };

  template <class Store>
  bool Settle(const Store& store) const {
    const std::lock_guard lock(_state->mutex);
    if (_state->IsDone()) return false;
    store();
    for (Waker& waiter : std::exchange(_state->waiters, {})) PostToMain(std::move(waiter));
    return true;
  }

  std::shared_ptr<State> _state = std::make_shared<State>();
};

// Runs `work` on a worker and gives its result or its exception. The awaiting task may be stopped
// meanwhile, so `work` captures by value.
template <class Work, class T = std::invoke_result_t<Work&>>
Task<T> OnWorker(Work work) {
  using Held = std::conditional_t<std::is_void_v<T>, std::monostate, std::unique_ptr<T>>;
  const Completion<Held> done;
  PostToWorker([done, work = std::make_shared<Work>(std::move(work))] {
    std::exception_ptr error;
    try {
      if constexpr (std::is_void_v<T>) {
        (*work)();
        done.Set();
      } else {
        done.Set(std::make_unique<T>((*work)()));
      }
    } catch (...) {
      error = std::current_exception();
    }
    if (error) done.Fail(std::move(error));
  });
  if constexpr (std::is_void_v<T>) {
    co_await done;
  } else {
    co_return std::move(*co_await done);
  }
}

// Lets a number of tasks at a time into a section, in the order in which they came.
//
//   const auto permit = co_await _downloads.Acquire();
class Semaphore {
 public:
  // Frees its place when it is destroyed.
  using Permit = std::shared_ptr<void>;

  explicit Semaphore(int places);

  Task<Permit> Acquire() const;
  // Null when `token` is stopped before the task is let in: a stopped wait holds no place.
  Task<Permit> Acquire(std::stop_token token) const;

 private:
  struct State;
  static Task<Permit> Acquire(std::shared_ptr<State> state, std::stop_token token);

  std::shared_ptr<State> _state;
};

}  // namespace base
