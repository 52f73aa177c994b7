/*
 * Wires the push SDK to this class's two events and keeps the user id until there is a started SDK
 * to log in with.
 */
#include "framework/notifications/one_signal_service.h"

#include "base/log.h"
#include "base/runtime.h"
#include "sdk/notifications/notifications.h"

namespace Tavro::Framework {

void OneSignalService::Init() {
  if (std::exchange(_initialized, true)) return;
  base::Log::Info("[OneSignalService] Init");
  sdk::Push& push = base::Provided<sdk::Push>();
  push.SetConsentRequired(true);
  push.Initialize(_appId);
  push.Clicked +=
      {this, [this](const std::string& payload) { NotificationReceived.Raise(payload); }};
  push.SetConsentGiven(true);
  push.SubscriptionChanged +=
      {this, [this](const std::string& token) { PushTokenReceived.Raise(token); }};
  // An id given before Init() was only stored. The flag is already set here, so this call reaches
  // Login().
  if (!_userID.empty()) SetUserId(_userID);
}

void OneSignalService::SetUserId(std::string uid) {
  _userID = std::move(uid);
  if (_initialized) base::Provided<sdk::Push>().Login(_userID);
}

}  // namespace Tavro::Framework
