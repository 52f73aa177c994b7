#include "backend/core/services/services.h"

#include "backend/core/analytics/analytics.h"
#include "base/runtime.h"

namespace Tavro::Quarn {
namespace {

IQuarnServiceLocator& Locator() { return base::Provided<IQuarnServiceLocator>(); }

template <class Service>
void DisposeIfDisposable(const std::shared_ptr<Service>& service) {
  if (auto* disposable = dynamic_cast<IDisposable*>(service.get())) disposable->Dispose();
}

}  // namespace

Logger Logging::AbstractLogService::GetLogger(std::string_view categoryName) {
  const std::lock_guard lock(_mutex);
  if (!_factory) _factory = CreateLoggerFactory();
  return base::Require(_factory, "The logger factory").CreateLogger(categoryName);
}

void MainThreadRunner::RunInMainThread(const std::function<void()>& action) {
  base::RunOnMain([&] {
    try {
      action();
    } catch (...) {
      // The caller is as a rule a network thread, which can do nothing about it.
    }
  });
}

QuarnServiceLocator::QuarnServiceLocator(std::shared_ptr<IQuarnServiceLocatorFactory> factory)
    : _factory(std::move(factory)),
      _mainThreadRunner(base::Require(_factory, "The services' factory").CreateMainThreadRunner()),
      _applicationInfo(_factory->CreateApplicationInfo()) {}

std::shared_ptr<SharedPrefs::ISharedPrefs> QuarnServiceLocator::SharedPrefs() {
  const std::lock_guard lock(_mutex);
  if (!_sharedPrefs) _sharedPrefs = _factory->CreateSharedPrefs();
  return _sharedPrefs;
}

std::shared_ptr<Logging::ILogService> QuarnServiceLocator::LogService() {
  const std::lock_guard lock(_mutex);
  if (!_logService) _logService = _factory->CreateLogService();
  return _logService;
}

std::shared_ptr<IQuarnAnalyticsService> QuarnServiceLocator::Analytics() {
  const std::lock_guard lock(_mutex);
  if (!_analyticsService) _analyticsService = _factory->CreateAnalyticsService();
  return _analyticsService;
}

void QuarnServiceLocator::Dispose() {
  const std::lock_guard lock(_mutex);
  DisposeIfDisposable(_sharedPrefs);
  DisposeIfDisposable(_logService);
  DisposeIfDisposable(_analyticsService);
  DisposeIfDisposable(_mainThreadRunner);
  DisposeIfDisposable(_applicationInfo);
}

void QuarnServices::Initialize(std::shared_ptr<IQuarnServiceLocatorFactory> factory) {
  if (!IsInitialized()) {
    base::Provide<IQuarnServiceLocator>(std::make_shared<QuarnServiceLocator>(std::move(factory)));
    return;
  }
  try {
    LogService()
        ->GetLogger("QuarnServices")
        ->Error(
            "Locator is already initialized. Call `Dispose` first if you need to reinitialize it "
            "with another factory.");
  } catch (...) {
    // The log is what failed, so there is nowhere left to tell.
  }
}

bool QuarnServices::IsInitialized() { return base::FindSlot<IQuarnServiceLocator>() != nullptr; }

std::shared_ptr<SharedPrefs::ISharedPrefs> QuarnServices::SharedPrefs() {
  return Locator().SharedPrefs();
}

std::shared_ptr<Logging::ILogService> QuarnServices::LogService() { return Locator().LogService(); }

std::shared_ptr<IQuarnAnalyticsService> QuarnServices::Analytics() { return Locator().Analytics(); }

std::shared_ptr<IMainThreadRunner> QuarnServices::MainThreadRunner() {
  return Locator().MainThreadRunner();
}

std::shared_ptr<IApplicationInfo> QuarnServices::ApplicationInfo() {
  return Locator().ApplicationInfo();
}

}  // namespace Tavro::Quarn
