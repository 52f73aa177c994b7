#include "backend/core/engine/engine_services.h"

#include "backend/core/analytics/analytics.h"
#include "engine/scene/application.h"
#include "engine/storage/settings.h"
#include "framework/logging/engine_logger.h"

namespace Tavro::Quarn {

using engine::Application;
using engine::Settings;

namespace SharedPrefs::Engine {

void EngineSharedPrefs::DeleteKey(std::string_view key) { Settings::DeleteKey(key); }

void EngineSharedPrefs::Save() { Settings::Save(); }

int EngineSharedPrefs::GetInt(std::string_view key, int defaultValue) {
  return Settings::GetInt(key, defaultValue);
}

void EngineSharedPrefs::SetInt(std::string_view key, int value) { Settings::SetInt(key, value); }

std::string EngineSharedPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Settings::GetString(key, defaultValue);
}

void EngineSharedPrefs::SetString(std::string_view key, std::string value) {
  Settings::SetString(key, std::move(value));
}

}  // namespace SharedPrefs::Engine

std::shared_ptr<Tavro::Logging::ILoggerFactory>
Logging::Engine::EngineLogService::CreateLoggerFactory() {
  return std::make_shared<Tavro::Logging::Engine::EngineLoggerFactory>();
}

namespace Engine {

EngineApplicationInfo::EngineApplicationInfo()
    : _identifier(Application::Identifier()),
      _version(Application::Version()),
      _platform(Application::Platform()),
      _deviceIdentifier(Application::DeviceIdentifier()),
      _persistentDataPath(Application::PersistentDataPath().string()) {}

std::shared_ptr<SharedPrefs::ISharedPrefs> EngineQuarnServicesFactory::CreateSharedPrefs() {
  return std::make_shared<SharedPrefs::Engine::EngineSharedPrefs>();
}

std::shared_ptr<Logging::ILogService> EngineQuarnServicesFactory::CreateLogService() {
  return std::make_shared<Logging::Engine::EngineLogService>();
}

std::shared_ptr<IQuarnAnalyticsService> EngineQuarnServicesFactory::CreateAnalyticsService() {
  return std::make_shared<QuarnAnalyticsService>();
}

std::shared_ptr<IMainThreadRunner> EngineQuarnServicesFactory::CreateMainThreadRunner() {
  return std::make_shared<MainThreadRunner>();
}

std::shared_ptr<IApplicationInfo> EngineQuarnServicesFactory::CreateApplicationInfo() {
  return std::make_shared<EngineApplicationInfo>();
}

}  // namespace Engine
}  // namespace Tavro::Quarn
