// The backend client's services on the engine.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "backend/core/services/services.h"

namespace Tavro::Quarn {

namespace SharedPrefs::Engine {

class EngineSharedPrefs final : public ISharedPrefs {
 public:
  void DeleteKey(std::string_view key) override;
  void Save() override;
  int GetInt(std::string_view key, int defaultValue) override;
  void SetInt(std::string_view key, int value) override;
  std::string GetString(std::string_view key, std::string_view defaultValue) override;
  void SetString(std::string_view key, std::string value) override;
};

}  // namespace SharedPrefs::Engine

namespace Logging::Engine {

class EngineLogService final : public AbstractLogService {
 protected:
  std::shared_ptr<Tavro::Logging::ILoggerFactory> CreateLoggerFactory() override;
};

}  // namespace Logging::Engine

namespace Engine {

// The facts as they were when it was made.
class EngineApplicationInfo final : public IApplicationInfo {
 public:
  EngineApplicationInfo();

  const std::string& ApplicationIdentifier() const override { return _identifier; }
  const std::string& ApplicationVersion() const override { return _version; }
  const std::string& ApplicationPlatform() const override { return _platform; }
  const std::string& DeviceIdentifier() const override { return _deviceIdentifier; }
  const std::string& PersistentDataPath() const override { return _persistentDataPath; }

 private:
  const std::string _identifier;
  const std::string _version;
  const std::string _platform;
  const std::string _deviceIdentifier;
  const std::string _persistentDataPath;
};

class EngineQuarnServicesFactory : public IQuarnServiceLocatorFactory {
 public:
  std::shared_ptr<SharedPrefs::ISharedPrefs> CreateSharedPrefs() override;
  std::shared_ptr<Logging::ILogService> CreateLogService() override;
  std::shared_ptr<IQuarnAnalyticsService> CreateAnalyticsService() override;
  std::shared_ptr<IMainThreadRunner> CreateMainThreadRunner() override;
  std::shared_ptr<IApplicationInfo> CreateApplicationInfo() override;
};

}  // namespace Engine
}  // namespace Tavro::Quarn
