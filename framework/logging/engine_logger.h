// Loggers that write each call as one line of the engine's log, marked with the time and the
// category. Any thread.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "base/handle.h"
#include "framework/logging/logger.h"

namespace Tavro::Logging::Engine {

class EngineLogger final : public ILogger {
 public:
  explicit EngineLogger(std::string_view categoryName) : _categoryName(categoryName) {}

  // An error that comes with an exception writes the exception alone.
  void Log(LogLevel level, const std::exception_ptr& exception,
           const Formatter& formatter) override;
  bool IsEnabled(LogLevel level) const override { return level != LogLevel::None; }

  std::string FormatMessage(const std::exception_ptr& exception, const Formatter& formatter) const;

 private:
  std::string _categoryName;
};

class EngineLoggerProvider final : public ILoggerProvider {
 public:
  std::shared_ptr<ILogger> CreateLogger(std::string_view categoryName) override;
  void Dispose() override {}
};

// Disposes itself when the application quits. It and its loggers keep working afterwards.
class EngineLoggerFactory final : public ILoggerFactory, public base::Trackable {
 public:
  EngineLoggerFactory();

  std::shared_ptr<ILogger> CreateLogger(std::string_view categoryName) override;
  void Dispose() override;

  ILoggerProvider& GetProvider();

 private:
  std::mutex _providerLock;
  std::unique_ptr<ILoggerProvider> _provider;
};

}  // namespace Tavro::Logging::Engine
