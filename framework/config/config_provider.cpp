/*
 * Turns the service's callbacks into two signals for the store: new values, and the end of
 * start-up. Fetch() registers for the values and starts the timer, while InitService() listens for
 * the service's readiness. A fetch, the time-out and an unavailable service all end in
 * FinishInitialization(), which can thus run more than once but passes the signal on only the
 * first time.
 */
#include "framework/config/config_provider.h"

#include "base/waits.h"
#include "framework/analytics/firebase_helper.h"

namespace Tavro::Framework::ConfigProvider {

void AbstractConfigProvider::Fetch(base::Delegate<> updated, int timeoutMilliseconds) {
  _configUpdatedCallback.AddOnce(std::move(updated));
  StartFetching();
  if (timeoutMilliseconds > 0) {
    _tasks.Start(FinishAfter(std::chrono::milliseconds(timeoutMilliseconds)));
  }
}

base::Routine AbstractConfigProvider::FinishAfter(base::Duration timeout) {
  co_await base::RealTime(timeout);
  FinishInitialization();
}

void AbstractConfigProvider::OnServiceInitialized() {
  // An available service ends nothing yet, as the fetch or the time-out will do that. The other
  // case is posted, so the store is not called back from inside the service's own callback.
  if (GetServiceAvailable()) return;
  base::PostToMain(base::Delegate<>(this, &AbstractConfigProvider::FinishInitialization));
}

void AbstractConfigProvider::OnConfigFetched() {
  // New values are announced first. The store is then still uninitialized at the first fetch and
  // merges them all; in the opposite order it would take only its updatable keys.
  _configUpdatedCallback.Raise();
  FinishInitialization();
}

void AbstractConfigProvider::FinishInitialization() {
  _initialized = true;
  // The delegate is emptied before it is called, so a later or nested call finds nothing left to
  // notify.
  std::exchange(_initializationCallback, nullptr)();
}

FirebaseConfigProvider::FirebaseConfigProvider(base::Delegate<> initializationCallback)
    : AbstractConfigProvider(std::move(initializationCallback)) {
  // Called here because a virtual call from the base constructor would not reach this class's
  // override.
  InitService();
}

bool FirebaseConfigProvider::Fetched() const { return FirebaseHelper::Fetched(); }
base::Map FirebaseConfigProvider::GetConfig() const { return FirebaseHelper::GetConfig(); }
bool FirebaseConfigProvider::GetServiceAvailable() const { return FirebaseHelper::Available(); }

void FirebaseConfigProvider::InitService() {
  FirebaseHelper::Init({this, &FirebaseConfigProvider::OnServiceInitialized});
}

void FirebaseConfigProvider::StartFetching() {
  FirebaseHelper::FetchConfig({this, &FirebaseConfigProvider::OnConfigFetched});
}

void FirebaseConfigProvider::FinishInitialization() {
  // Has to come before the base call, which sets the flag. The event is logged at most once, and
  // not at all if the service is unavailable at that moment.
  if (!Initialized()) FirebaseHelper::LogEvent("app_started");
  AbstractConfigProvider::FinishInitialization();
}

}  // namespace Tavro::Framework::ConfigProvider
