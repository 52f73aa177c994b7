// The configuration store: values from the device cache, or else from the built-in defaults, which
// a remote fetch then completes. Main thread.
//
// It becomes initialized at the first of three ends: the fetch succeeds, it times out, or the
// service turns out to be unavailable. Values that arrive later change only the keys that
// "updatable_values" names.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/event.h"
#include "base/files.h"
#include "base/task.h"
#include "base/value.h"
#include "framework/config/config_provider.h"
#include "framework/config/dictionary_utility.h"

namespace Tavro::Framework {

class Config : public base::Trackable {
 public:
  static constexpr std::string_view CACHE_FILENAME_PATTERN = "appconfig{0}.json";
  static constexpr std::string_view SA_FILENAME = "remote_config_defaults.json";

  // Starts the service and the loading. A time-out of zero or less never ends.
  explicit Config(int fetchingTimeoutMilliseconds);
  virtual ~Config() = default;

  // The cache or the built-in defaults have been read, or found missing.
  bool Loaded() const { return _loaded; }
  bool Initialized() const { return _initialized; }
  // These two are fixed at initialization.
  bool Fetched() const { return _fetched; }
  bool DevMode() const { return _devMode; }

  // The callback runs once; at once when the store is initialized already.
  void AddOnInitializedCallback(base::Delegate<Config&> callback);

  // See DictionaryUtility::GetValue.
  template <class T>
  T GetConfigValue(std::string_view key, T defaultValue) const {
    return DictionaryUtility::GetValue(_config, key, std::move(defaultValue));
  }
  std::string GetConfigValue(std::string_view key, const char* defaultValue) const {
    return GetConfigValue(key, std::string(defaultValue));
  }

  // The backend client's configuration; nothing when no project is configured. Throws when
  // "quarn_project" or "quarn_service" is malformed.
  virtual std::optional<base::Map> GetQuarnConfig();
  // The project of the last configuration that was built.
  const std::string& QuarnProjectName() const { return _quarnProjectName; }

  std::optional<base::Map> GetQuarnProjectConfig() const;
  std::optional<base::Map> MergeQuarnConfig(const base::Map& configTemplate,
                                            const base::Map& project);
  base::Map MergeQuarnConfig(const base::Map& configTemplate, const NullableText& clientKey,
                             const std::string& projectName);
  // Over the hosts of the deployment.
  static base::Map GetDefaultDevQuarnConfigTemplate();
  static base::Map GetDefaultLiveQuarnConfigTemplate();

 private:
  base::Routine Init(base::Path builtInPath);
  static void LoadConfig(base::Map& config, const base::Path& path);
  static base::Task<std::optional<base::Map>> LoadFromSA(base::Path path);
  static void SaveConfig(const base::Map& config, const base::Path& path);
  // Nothing for a JSON null. Throws for any other text that is not a JSON object.
  static std::optional<base::Map> ParseObject(std::string_view text);
  std::optional<base::Map> GetObjectValue(std::string_view key) const;

  void OnRemoteConfigUpdated();
  void UpdateConfig(const base::Map& newValues, bool overwrite);
  void OnConfigProviderInitialized();
  void LogConfigValues() const;

  bool _loaded = false;
  bool _initialized = false;
  bool _fetched = false;
  bool _devMode = false;
  base::Event<Config&> _onInitializedCallback;
  base::Map _config;
  base::Path _configFilePath;
  std::unique_ptr<ConfigProvider::IConfigProvider> _configProvider;
  int _fetchingTimeoutMilliseconds;
  std::string _quarnProjectName;
  base::TaskScope _tasks;
};

}  // namespace Tavro::Framework
