// Loggers with levels and a category, and what makes them. Any thread.
//
//   _logger->Trace("Connecting to {0}", url);
//   _logger->Error(std::current_exception(), "Send failed");
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <fmt/core.h>

namespace Tavro::Logging {

enum class LogLevel { Trace, Debug, Information, Warning, Error, Critical, None };

class ILogger {
 public:
  // Holds whatever state the message is made of, and is called only when the text is wanted.
  using Formatter = std::function<std::string(const std::exception_ptr& exception)>;
  template <class... Args>
  using Format = fmt::format_string<const Args&...>;

  virtual ~ILogger() = default;

  virtual void Log(LogLevel level, const std::exception_ptr& exception,
                   const Formatter& formatter) = 0;
  virtual bool IsEnabled(LogLevel level) const = 0;

  // A text that is known only at run time is logged as ("{0}", text).
  template <class... Args>
  void Write(LogLevel level, const std::exception_ptr& exception, Format<Args...> format,
             const Args&... args) {
    WriteFormatted(level, exception, format, fmt::make_format_args(args...));
  }

  template <class... Args>
  void Trace(Format<Args...> format, const Args&... args) {
    Write(LogLevel::Trace, nullptr, format, args...);
  }
  template <class... Args>
  void Debug(Format<Args...> format, const Args&... args) {
    Write(LogLevel::Debug, nullptr, format, args...);
  }
  template <class... Args>
  void Information(Format<Args...> format, const Args&... args) {
    Write(LogLevel::Information, nullptr, format, args...);
  }
  template <class... Args>
  void Warning(Format<Args...> format, const Args&... args) {
    Write(LogLevel::Warning, nullptr, format, args...);
  }
  template <class... Args>
  void Error(Format<Args...> format, const Args&... args) {
    Write(LogLevel::Error, nullptr, format, args...);
  }
  template <class... Args>
  void Error(const std::exception_ptr& exception, Format<Args...> format, const Args&... args) {
    Write(LogLevel::Error, exception, format, args...);
  }
  template <class... Args>
  void Critical(Format<Args...> format, const Args&... args) {
    Write(LogLevel::Critical, nullptr, format, args...);
  }

 private:
  void WriteFormatted(LogLevel level, const std::exception_ptr& exception, fmt::string_view format,
                      fmt::format_args args);
};

class ILoggerProvider {
 public:
  virtual ~ILoggerProvider() = default;

  virtual std::shared_ptr<ILogger> CreateLogger(std::string_view categoryName) = 0;
  virtual void Dispose() = 0;
};

class ILoggerFactory {
 public:
  virtual ~ILoggerFactory() = default;

  virtual std::shared_ptr<ILogger> CreateLogger(std::string_view categoryName) = 0;
  virtual void Dispose() = 0;
};

}  // namespace Tavro::Logging
