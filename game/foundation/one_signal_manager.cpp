/*
 * Starts the push service once and passes it the user's consent and id, holding consent in a
 * shared state so that it may arrive before or after Init().
 */
#include "game/foundation/one_signal_manager.h"

#include "base/log.h"
#include "base/runtime.h"
#include "sdk/deployment.h"
#include "sdk/notifications/notifications.h"

namespace {

struct PushState {
  bool initialized = false;
  bool consentGranted = false;
};

sdk::Push& Push() { return base::Provided<sdk::Push>(); }

}  // namespace

void OneSignalManager::Init() {
  PushState& state = base::Slot<PushState>();
  if (std::exchange(state.initialized, true)) return;
  base::Log::Info("OneSignalManager - Init");
  // Required before Initialize(), so the service does not start without waiting for consent.
  Push().SetConsentRequired(true);
  Push().Initialize(sdk::Deployment::Current().pushAppId);
  Push().Clicked += [](const std::string&) {};
  // Passes on a consent that came before Init().
  if (state.consentGranted) Push().SetConsentGiven(true);
}

void OneSignalManager::SetConsentGranted(bool granted) {
  PushState& state = base::Slot<PushState>();
  state.consentGranted = granted;
  if (state.initialized) Push().SetConsentGiven(granted);
}

void OneSignalManager::SetExternalUserId(std::string_view uid) { Push().Login(uid); }
