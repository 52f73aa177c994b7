// What the backend client needs of the program around it, and the one place that hands it out.
// Any thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "framework/logging/logger.h"

namespace Tavro::Quarn {

class IQuarnAnalyticsService;

using Logger = std::shared_ptr<Tavro::Logging::ILogger>;

struct PackageInfo {
  static constexpr char VERSION_CODE[] = "6.0.4";
  static constexpr char VERSION_NAME[] = "6.0.4";
};

// A service that also derives from this is disposed with its locator.
class IDisposable {
 public:
  virtual ~IDisposable() = default;

  virtual void Dispose() = 0;
};

namespace SharedPrefs {

class ISharedPrefs {
 public:
  virtual ~ISharedPrefs() = default;

  virtual void DeleteKey(std::string_view key) = 0;
  virtual void Save() = 0;
  virtual int GetInt(std::string_view key, int defaultValue) = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue) = 0;
  virtual void SetString(std::string_view key, std::string value) = 0;
};

}  // namespace SharedPrefs

namespace Logging {

class ILogService {
 public:
  virtual ~ILogService() = default;

  virtual Logger GetLogger(std::string_view categoryName) = 0;
};

class AbstractLogService : public ILogService {
 public:
  Logger GetLogger(std::string_view categoryName) override;

 protected:
  // Called once, for the first logger.
  virtual std::shared_ptr<Tavro::Logging::ILoggerFactory> CreateLoggerFactory() = 0;

 private:
  std::mutex _mutex;
  std::shared_ptr<Tavro::Logging::ILoggerFactory> _factory;
};

}  // namespace Logging

class IApplicationInfo {
 public:
  virtual ~IApplicationInfo() = default;

  virtual const std::string& ApplicationIdentifier() const = 0;
  virtual const std::string& ApplicationVersion() const = 0;
  virtual const std::string& ApplicationPlatform() const = 0;
  virtual const std::string& DeviceIdentifier() const = 0;
  virtual const std::string& PersistentDataPath() const = 0;
};

class IMainThreadRunner {
 public:
  virtual ~IMainThreadRunner() = default;

  // Returns when the action has run, or without running it when the app quits first. Another
  // thread is blocked meanwhile, so it must hold no lock that the main thread takes. An exception
  // of the action is dropped.
  virtual void RunInMainThread(const std::function<void()>& action) = 0;
};

class MainThreadRunner final : public IMainThreadRunner {
 public:
  void RunInMainThread(const std::function<void()>& action) override;
};

class IQuarnServiceLocatorFactory {
 public:
  virtual ~IQuarnServiceLocatorFactory() = default;

  virtual std::shared_ptr<SharedPrefs::ISharedPrefs> CreateSharedPrefs() = 0;
  virtual std::shared_ptr<Logging::ILogService> CreateLogService() = 0;
  virtual std::shared_ptr<IQuarnAnalyticsService> CreateAnalyticsService() = 0;
  virtual std::shared_ptr<IMainThreadRunner> CreateMainThreadRunner() = 0;
  virtual std::shared_ptr<IApplicationInfo> CreateApplicationInfo() = 0;
};

class IQuarnServiceLocator {
 public:
  virtual ~IQuarnServiceLocator() = default;

  virtual std::shared_ptr<SharedPrefs::ISharedPrefs> SharedPrefs() = 0;
  virtual std::shared_ptr<Logging::ILogService> LogService() = 0;
  virtual std::shared_ptr<IQuarnAnalyticsService> Analytics() = 0;
  virtual std::shared_ptr<IMainThreadRunner> MainThreadRunner() = 0;
  virtual std::shared_ptr<IApplicationInfo> ApplicationInfo() = 0;
};

// Makes the runner and the application facts at once, and the other services on first use.
class QuarnServiceLocator final : public IQuarnServiceLocator, public IDisposable {
 public:
  explicit QuarnServiceLocator(std::shared_ptr<IQuarnServiceLocatorFactory> factory);

  std::shared_ptr<SharedPrefs::ISharedPrefs> SharedPrefs() override;
  std::shared_ptr<Logging::ILogService> LogService() override;
  std::shared_ptr<IQuarnAnalyticsService> Analytics() override;
  std::shared_ptr<IMainThreadRunner> MainThreadRunner() override { return _mainThreadRunner; }
  std::shared_ptr<IApplicationInfo> ApplicationInfo() override { return _applicationInfo; }
  void Dispose() override;

 private:
  const std::shared_ptr<IQuarnServiceLocatorFactory> _factory;
  const std::shared_ptr<IMainThreadRunner> _mainThreadRunner;
  const std::shared_ptr<IApplicationInfo> _applicationInfo;

  // Recursive, because one service may ask for another while it is being made.
  std::recursive_mutex _mutex;
  std::shared_ptr<SharedPrefs::ISharedPrefs> _sharedPrefs;
  std::shared_ptr<Logging::ILogService> _logService;
  std::shared_ptr<IQuarnAnalyticsService> _analyticsService;
};

class QuarnServices {
 public:
  // Main thread. The first locator stays for the whole run; a second call only logs an error.
  static void Initialize(std::shared_ptr<IQuarnServiceLocatorFactory> factory);
  static bool IsInitialized();

  // These throw base::AbsentError before Initialize().
  static std::shared_ptr<SharedPrefs::ISharedPrefs> SharedPrefs();
  static std::shared_ptr<Logging::ILogService> LogService();
  static std::shared_ptr<IQuarnAnalyticsService> Analytics();
  static std::shared_ptr<IMainThreadRunner> MainThreadRunner();
  static std::shared_ptr<IApplicationInfo> ApplicationInfo();
};

}  // namespace Tavro::Quarn
