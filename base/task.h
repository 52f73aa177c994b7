// The one coroutine type, for frame routines and asynchronous work alike. Tasks run on the main
// thread only; waits.h has what they can wait for.
//
// A task does nothing until it is awaited or started, so it takes its parameters by value. A
// started task belongs to a TaskScope and ends with it: it is destroyed where it waits, and its
// locals' destructors run.
//
//   Task<int> Load(std::string name);
//   Routine Menu::Open() { Show(co_await Load("menu")); }
//   _tasks.Start(Open());
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace base {
namespace detail {

// One started task with the chain of tasks that it awaits.
class Fiber : public std::enable_shared_from_this<Fiber> {
 public:
  explicit Fiber(std::coroutine_handle<> root) : _root(root), _waiting(root) {}

  static void StopAll();

  void Start();
  // Notes where to go on, and gives the ticket that Wake() takes.
  std::uint64_t Suspend(std::coroutine_handle<> at);
  // Does nothing for the ticket of a wait that is over.
  void Wake(std::uint64_t ticket);
  void Stop();
  void SetPaused(bool paused);
  bool IsDone() const { return _stopped; }

 private:
  void Finish();

  std::coroutine_handle<> _root;
  std::coroutine_handle<> _waiting;
  std::uint64_t _ticket = 0;
  bool _running = false;
  bool _stopped = false;
  bool _paused = false;
  bool _wokenWhilePaused = false;
};

struct PromiseBase {
  // Goes back to the awaiting task. One that is still inside its await_suspend() goes on from
  // there instead, so that a loop over tasks that never wait does not grow the stack.
  struct Return : std::suspend_always {
    template <class Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> task) const noexcept {
      return task.promise().continuation;
    }
  };

  std::suspend_always initial_suspend() const noexcept { return {}; }
  Return final_suspend() const noexcept { return {}; }
  void unhandled_exception() { error = std::current_exception(); }

  Fiber* fiber = nullptr;
  std::coroutine_handle<> continuation = std::noop_coroutine();
  std::exception_ptr error;
};

template <class T>
struct Result {
  void return_value(T returned) { value.emplace(std::move(returned)); }
  T Take() { return *std::move(value); }

  std::optional<T> value;
};

template <>
struct Result<void> {
  void return_void() {}
  void Take() {}
};

}  // namespace detail

template <class T = void>
class [[nodiscard]] Task {
 public:
  struct promise_type : detail::PromiseBase, detail::Result<T> {
    Task get_return_object() { return Task(Frame::from_promise(*this)); }
  };

  Task() = default;
  Task(Task&& other) noexcept : _frame(std::exchange(other._frame, nullptr)) {}
  Task& operator=(Task other) noexcept {
    std::swap(_frame, other._frame);
    return *this;
  }
  ~Task() {
    if (_frame) _frame.destroy();
  }

  explicit operator bool() const { return static_cast<bool>(_frame); }

  // A task is awaited once. Its exception reaches the awaiting task.
  bool await_ready() const;
  template <class Promise>
  bool await_suspend(std::coroutine_handle<Promise> awaiting) {
    _frame.promise().fiber = awaiting.promise().fiber;
    _frame.resume();
    _frame.promise().continuation = awaiting;
    return !_frame.done();
  }
  T await_resume() {
    if (_frame.promise().error) std::rethrow_exception(_frame.promise().error);
    return _frame.promise().Take();
  }

 private:
  friend class TaskScope;
  using Frame = std::coroutine_handle<promise_type>;

  explicit Task(Frame frame) : _frame(frame) {}

  Frame _frame;
};

using Routine = Task<>;

// Controls a started task without owning it. An empty handle counts as done.
class TaskHandle {
 public:
  TaskHandle() = default;

  bool IsDone() const;
  // A task that stops itself runs on to its next wait.
  void Stop();
  // A paused task whose wait ends is held, and goes on in the first frame after it is resumed.
  void SetPaused(bool paused);

 private:
  friend class TaskScope;
  explicit TaskHandle(std::weak_ptr<detail::Fiber> fiber) : _fiber(std::move(fiber)) {}

  std::weak_ptr<detail::Fiber> _fiber;
};

// Owns started tasks. As a member it stands last, so that they end before what they use.
class TaskScope {
 public:
  TaskScope() = default;
  TaskScope(const TaskScope&) = delete;
  TaskScope& operator=(const TaskScope&) = delete;
  ~TaskScope() { StopAll(); }

  // Runs the task up to its first wait. An exception that leaves it is logged.
  TaskHandle Start(Routine task);
  void StopAll();

 private:
  std::vector<TaskHandle> _tasks;
};

// Starts a task that belongs to no object and ends, at the latest, when the app quits.
TaskHandle Spawn(Routine task);

// Ends one wait of a task: the building block of everything that can be awaited. It does nothing
// when the wait is already over or the task has been stopped. Called on the main thread.
class Waker {
 public:
  Waker() = default;
  template <class Promise>
  explicit Waker(std::coroutine_handle<Promise> task)
      : _fiber(task.promise().fiber->weak_from_this()),
        _ticket(task.promise().fiber->Suspend(task)) {}

  void operator()() const;

 private:
  std::weak_ptr<detail::Fiber> _fiber;
  std::uint64_t _ticket = 0;
};

namespace detail {
[[noreturn]] void ThrowEmptyTask();
}

template <class T>
bool Task<T>::await_ready() const {
  if (!_frame) detail::ThrowEmptyTask();
  return _frame.done();
}

}  // namespace base
