#include "framework/logging/engine_logger.h"

#include "base/log.h"
#include "base/runtime.h"
#include "engine/scene/application.h"

namespace Tavro::Logging::Engine {

void EngineLogger::Log(LogLevel level, const std::exception_ptr& exception,
                       const Formatter& formatter) {
  switch (level) {
    case LogLevel::Trace:
    case LogLevel::Debug:
    case LogLevel::Information:
      base::Log::Info(FormatMessage(exception, formatter));
      break;
    case LogLevel::Warning:
    case LogLevel::Critical:
      base::Log::Warning(FormatMessage(exception, formatter));
      break;
    case LogLevel::Error:
      if (exception) {
        base::Log::Exception(exception);
      } else {
        base::Log::Error(FormatMessage(nullptr, formatter));
      }
      break;
    case LogLevel::None:
      break;
  }
}

std::string EngineLogger::FormatMessage(const std::exception_ptr& exception,
                                        const Formatter& formatter) const {
  const std::string time = base::FormatTime(base::UtcNow(), "%d.%m.%Y %H:%M:%S");
  const std::string message = formatter(exception);
  if (_categoryName.empty()) return fmt::format("<i>{0} UTC</i> {1}", time, message);
  return fmt::format("<i>{0} UTC</i> [{1}] {2}", time, _categoryName, message);
}

std::shared_ptr<ILogger> EngineLoggerProvider::CreateLogger(std::string_view categoryName) {
  return std::make_shared<EngineLogger>(categoryName);
}

EngineLoggerFactory::EngineLoggerFactory() {
  engine::Application::Quitting() += {this, &EngineLoggerFactory::Dispose};
}

std::shared_ptr<ILogger> EngineLoggerFactory::CreateLogger(std::string_view categoryName) {
  return GetProvider().CreateLogger(categoryName);
}

void EngineLoggerFactory::Dispose() {
  engine::Application::Quitting() -= {this, &EngineLoggerFactory::Dispose};
  const std::lock_guard lock(_providerLock);
  if (_provider) _provider->Dispose();
}

ILoggerProvider& EngineLoggerFactory::GetProvider() {
  const std::lock_guard lock(_providerLock);
  if (!_provider) _provider = std::make_unique<EngineLoggerProvider>();
  return *_provider;
}

}  // namespace Tavro::Logging::Engine
