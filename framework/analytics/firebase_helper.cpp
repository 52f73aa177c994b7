/*
 * Start-up, fetching and status queries go to the shared wrapper that Instance() returns. Events
 * take another way: Send() asks the wrapper whether the service is available and then hands the
 * event to the analytics SDK itself.
 */
#include "framework/analytics/firebase_helper.h"

#include "base/runtime.h"
#include "framework/analytics/firebase_wrapper.h"
#include "sdk/analytics/analytics.h"

namespace Tavro::Framework {
namespace {

Firebase::IFirebaseWrapper& Instance() { return base::Slot<Firebase::FirebaseWrapper>(); }

// An event that comes before the dependency check has succeeded is dropped, not queued, so a
// caller that needs it recorded has to wait for Available().
void Send(std::string_view name, const base::Map& parameters) {
  if (Instance().Available()) base::Provided<sdk::AppAnalytics>().LogEvent(name, parameters);
}

}  // namespace

bool FirebaseHelper::Available() { return Instance().Available(); }
bool FirebaseHelper::Initialized() { return Instance().Initialized(); }
bool FirebaseHelper::Fetched() { return Instance().Fetched(); }
void FirebaseHelper::Init(base::Delegate<> callback) { Instance().Init(std::move(callback)); }
base::Map FirebaseHelper::GetConfig() { return Instance().GetConfig(); }

void FirebaseHelper::FetchConfig(base::Delegate<> callback) {
  Instance().FetchConfig(std::move(callback));
}

void FirebaseHelper::LogEvent(std::string_view name) { Send(name, {}); }

// The single parameter travels as a map with one entry.
void FirebaseHelper::LogEvent(std::string_view name, std::string_view parameterName, int value) {
  Send(name, {{std::string(parameterName), value}});
}

void FirebaseHelper::LogEvent(std::string_view name, std::string_view parameterName,
                              std::string_view value) {
  Send(name, {{std::string(parameterName), value}});
}

}  // namespace Tavro::Framework
