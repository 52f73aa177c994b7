// The source of the configuration store's remote values. It tells the store once that start-up is
// over: after the first fetch, after the time-out, or when its service is unavailable. Main thread.
#pragma once

#include "base/clock.h"
#include "base/event.h"
#include "base/task.h"
#include "base/value.h"

namespace Tavro::Framework::ConfigProvider {

class IConfigProvider {
 public:
  virtual ~IConfigProvider() = default;

  virtual bool Fetched() const = 0;
  // `updated` is called after every successful fetch, even one that outlasts the time-out.
  virtual void Fetch(base::Delegate<> updated, int timeoutMilliseconds) = 0;
  virtual base::Map GetConfig() const = 0;
};

class AbstractConfigProvider : public IConfigProvider, public base::Trackable {
 public:
  void Fetch(base::Delegate<> updated, int timeoutMilliseconds) final;

 protected:
  // The concrete provider's constructor ends with InitService().
  explicit AbstractConfigProvider(base::Delegate<> initializationCallback)
      : _initializationCallback(std::move(initializationCallback)) {}

  bool Initialized() const { return _initialized; }
  virtual void FinishInitialization();

  // Has the service call OnServiceInitialized() when it is ready, available or not.
  virtual void InitService() = 0;
  // Has the service call OnConfigFetched() when it has values.
  virtual void StartFetching() = 0;
  virtual bool GetServiceAvailable() const = 0;

  void OnServiceInitialized();
  void OnConfigFetched();

 private:
  base::Routine FinishAfter(base::Duration timeout);

  base::Delegate<> _initializationCallback;
  base::Event<> _configUpdatedCallback;
  bool _initialized = false;
  base::TaskScope _tasks;
};

class FirebaseConfigProvider final : public AbstractConfigProvider {
 public:
  explicit FirebaseConfigProvider(base::Delegate<> initializationCallback);

  bool Fetched() const override;
  base::Map GetConfig() const override;

 private:
  void FinishInitialization() override;
  void InitService() override;
  void StartFetching() override;
  bool GetServiceAvailable() const override;
};

}  // namespace Tavro::Framework::ConfigProvider
