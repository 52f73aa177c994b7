// Raises an event so that a subscriber that throws does not keep it from the others. Any thread.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "base/event.h"

namespace Tavro::Utils {

class SafeEventRaiser {
 public:
  using ExceptionHandler =
      std::function<void(const std::string& subscriber, const std::exception_ptr& exception)>;

  // Without a handler, failures are dropped.
  explicit SafeEventRaiser(ExceptionHandler invocationExceptionHandler = nullptr)
      : _invocationExceptionHandler(std::move(invocationExceptionHandler)) {}

  template <class... Args>
  void RaiseEvent(const base::Event<Args...>& event, std::type_identity_t<Args>... args) const {
    event.RaiseEach(
        [this](const auto& subscriber, const std::exception_ptr& exception) {
          if (_invocationExceptionHandler)
            _invocationExceptionHandler(subscriber.Name(), exception);
        },
        args...);
  }

 private:
  ExceptionHandler _invocationExceptionHandler;
};

}  // namespace Tavro::Utils
