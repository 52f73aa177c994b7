// The one log of the process. Any thread, with or without a runtime.
//
//   base::Log::Warning("Level {0} has no zones", number);
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/core.h>

#include "base/event.h"

namespace base {

enum class LogKind { Info, Warning, Error, Exception };

class Log {
 public:
  // Raised for every line, on the thread that wrote it. What a handler logs is not raised again.
  static Event<LogKind, std::string_view>& Written();

  static void Write(LogKind kind, std::string_view text);
  static void Exception(const std::exception_ptr& error = std::current_exception());

  // One argument is the text as it stands; with more, the first is a format.
  static void Info(std::string_view text) { Write(LogKind::Info, text); }
  static void Warning(std::string_view text) { Write(LogKind::Warning, text); }
  static void Error(std::string_view text) { Write(LogKind::Error, text); }

  template <class First, class... Rest>
  static void Info(fmt::format_string<const First&, const Rest&...> format, const First& first,
                   const Rest&... rest) {
    Info(fmt::format(format, first, rest...));
  }
  template <class First, class... Rest>
  static void Warning(fmt::format_string<const First&, const Rest&...> format, const First& first,
                      const Rest&... rest) {
    Warning(fmt::format(format, first, rest...));
  }
  template <class First, class... Rest>
  static void Error(fmt::format_string<const First&, const Rest&...> format, const First& first,
                    const Rest&... rest) {
    Error(fmt::format(format, first, rest...));
  }
};

// Runs `action` at a boundary: an exception is logged and goes no further.
template <class Action>
void LogFailure(Action&& action) {
  try {
    std::forward<Action>(action)();
  } catch (...) {
    Log::Exception();
  }
}

}  // namespace base
