// Delegates, which are callbacks that can be compared and that outlive their target safely, and
// events, which are lists of them. An event may be changed and raised on any thread; its handlers
// run on the thread that raises it.
//
//   button.Clicked += {this, &Menu::OnClick};
//   button.Clicked += {this, [this] { Close(); }};
//   button.Clicked -= {this, &Menu::OnClick};
#pragma once

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/handle.h"
#include "base/symbols.h"

namespace base {

template <class... Args>
class Delegate {
 public:
  Delegate() = default;
  Delegate(std::nullptr_t) {}

  // A function, or a lambda that no object guards. A lambda equals only copies of its delegate.
  template <class F>
    requires(!std::same_as<F, Delegate> && std::invocable<F&, Args...>)
  Delegate(F function) {
    if constexpr (std::is_pointer_v<F> || std::same_as<F, std::function<void(Args...)>>) {
      if (!function) return;
    }
    _call = std::make_shared<Bound<void, F>>(nullptr, std::move(function));
  }

  // A method of `target`, or a lambda that must not run once `target` is gone. The target is a
  // Trackable, or is owned by a std::shared_ptr that it knows; then a call keeps it alive.
  template <class T, class F>
  Delegate(T* target, F function) {
    auto call = std::make_shared<Bound<T, F>>(target, std::move(function));
    if constexpr (requires { target->weak_from_this(); }) {
      call->lifetime = target->shared_from_this();
    } else {
      call->lifetime = target->Lifetime();
    }
    _call = std::move(call);
  }

  explicit operator bool() const { return _call != nullptr; }

  // Does nothing when the delegate is empty or its target is gone.
  void operator()(Args... args) const {
    // A handler may replace the very delegate that is calling it.
    if (const std::shared_ptr<Call> call = _call) call->Invoke(args...);
  }

  bool TargetIsGone() const { return _call && _call->TargetIsGone(); }
  // For log lines: the method or function that it calls, or else the type of the callable.
  std::string Name() const { return _call ? _call->Name() : std::string(); }

  bool operator==(const Delegate& other) const {
    return _call == other._call || (_call && other._call && _call->Equals(*other._call));
  }

 private:
  struct Call {
    virtual ~Call() = default;
    virtual void Invoke(Args&... args) = 0;
    virtual bool Equals(const Call& other) const = 0;
    virtual bool TargetIsGone() const = 0;
    virtual std::string Name() const = 0;
  };

  template <class T, class F>
  struct Bound final : Call {
    Bound(T* target, F function) : target(target), function(std::move(function)) {}

    void Invoke(Args&... args) override {
      if constexpr (std::is_void_v<T>) {
        function(args...);
      } else if constexpr (requires { target->weak_from_this(); }) {
        if (const auto alive = lifetime.lock()) InvokeOnTarget(args...);
      } else {
        if (!lifetime.expired()) InvokeOnTarget(args...);
      }
    }

    void InvokeOnTarget(Args&... args) {
      if constexpr (std::is_member_function_pointer_v<F>) {
        (target->*function)(args...);
      } else {
        function(args...);
      }
    }

    bool Equals(const Call& other) const override {
      if constexpr (std::is_member_function_pointer_v<F> || std::is_pointer_v<F>) {
        const auto* twin = dynamic_cast<const Bound*>(&other);
        // A new object may stand at the address of a destroyed one.
        return twin && twin->target == target && twin->function == function &&
               twin->TargetIsGone() == TargetIsGone();
      } else {
        return false;
      }
    }

    bool TargetIsGone() const override { return !std::is_void_v<T> && lifetime.expired(); }
    // The function's own name, when the program keeps its symbols; else the callable's type.
    std::string Name() const override {
      if constexpr (std::is_member_function_pointer_v<F>) {
        // A virtual one is looked up in the object, which must live meanwhile.
        const auto alive = lifetime.lock();
        if (auto name = FunctionName(MethodCode(function, alive ? target : nullptr))) return *name;
      } else if constexpr (std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>>) {
        if (auto name = FunctionName(reinterpret_cast<const void*>(function))) return *name;
      }
      return TypeName(typeid(F));
    }

    T* target;
    F function;
    std::weak_ptr<const void> lifetime;
  };

  std::shared_ptr<Call> _call;
};

template <class... Args>
class Event {
 public:
  using Handler = Delegate<Args...>;

  // A handler that is added twice is called twice.
  void operator+=(Handler handler) {
    Change([&](Handlers& handlers) {
      if (handler) handlers.push_back(handler);
    });
  }

  // Removes the handler's latest entry, if it has one.
  void operator-=(const Handler& handler) {
    Change([&](Handlers& handlers) { RemoveLast(handlers, handler); });
  }

  // Removes the handler and adds it again, so that it is there once, at the end.
  void AddOnce(Handler handler) {
    Change([&](Handlers& handlers) {
      RemoveLast(handlers, handler);
      if (handler) handlers.push_back(handler);
    });
  }

  void Clear() {
    Change([](Handlers& handlers) { handlers.clear(); });
  }

  bool Contains(const Handler& handler) const {
    for (const Handler& held : Snapshot()) {
      if (held == handler) return true;
    }
    return false;
  }

  bool Empty() const { return Snapshot().empty(); }

  // Calls the handlers that are there now, in order; a handler may change or destroy the event.
  // An exception ends the delivery and reaches the caller.
  void Raise(Args... args) const {
    if (const auto handlers = Current()) {
      for (const Handler& handler : *handlers) handler(args...);
    }
  }

  // As Raise, but an exception goes to `onError(handler, exception_ptr)` and the rest still run.
  template <class OnError>
  void RaiseEach(const OnError& onError, Args... args) const {
    for (const Handler& handler : Snapshot()) {
      try {
        handler(args...);
      } catch (...) {
        onError(handler, std::current_exception());
      }
    }
  }

 private:
  using Handlers = std::vector<Handler>;

  // The handlers whose targets are alive, in order.
  std::vector<Handler> Snapshot() const {
    Handlers alive;
    if (const auto handlers = Current()) {
      for (const Handler& handler : *handlers) {
        if (!handler.TargetIsGone()) alive.push_back(handler);
      }
    }
    return alive;
  }

  static void RemoveLast(Handlers& handlers, const Handler& handler) {
    for (auto at = handlers.end(); at != handlers.begin();) {
      if (*--at == handler) {
        handlers.erase(at);
        return;
      }
    }
  }

  std::shared_ptr<const Handlers> Current() const {
    const std::lock_guard lock(_mutex);
    return _handlers;
  }

  template <class Edit>
  void Change(const Edit& edit) {
    // Declared first, so that what the old handlers captured is destroyed outside the lock.
    std::shared_ptr<const Handlers> old;
    const std::lock_guard lock(_mutex);
    auto handlers =
        _handlers ? std::make_shared<Handlers>(*_handlers) : std::make_shared<Handlers>();
    std::erase_if(*handlers, [](const Handler& handler) { return handler.TargetIsGone(); });
    edit(*handlers);
    old = std::move(_handlers);
    _handlers = std::move(handlers);
  }

  mutable std::mutex _mutex;
  std::shared_ptr<const Handlers> _handlers;
};

}  // namespace base
