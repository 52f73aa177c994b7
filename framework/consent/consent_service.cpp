/*
 * Obtains the user's consent status, showing the platform's form where needed, and then releases
 * the waiting callers. A request leads to OnConsentInfoUpdated() and, if a form is called for, on
 * to OnFormDismissed(); both ways end in SetStatus().
 */
#include "framework/consent/consent_service.h"

#include "base/log.h"
#include "base/runtime.h"

namespace Tavro::Framework::Ads {
namespace {

using base::Log;

sdk::Consent& Platform() { return base::Provided<sdk::Consent>(); }

// The two enumerations share their numbers.
ConsentStatus PlatformStatus() { return static_cast<ConsentStatus>(Platform().CurrentStatus()); }

void LogError(const std::optional<sdk::Consent::FormError>& error) {
  if (error) Log::Error("[ConsentService] {0} - {1}", error->errorCode, error->message);
}

}  // namespace

std::string_view NameOf(ConsentStatus status) {
  // The names are indexed by the enumerator's number, so their order has to follow the
  // enumeration. There is no range check.
  constexpr std::string_view kNames[] = {"Unknown", "NotRequired", "Required", "Obtained"};
  return kNames[static_cast<int>(status)];
}

void CallbackWrapper::AddCallback(base::Delegate<> callback) {
  if (_isInvoked) {
    callback();
  } else {
    _callback += std::move(callback);
  }
}

void CallbackWrapper::Invoke() {
  // Set before the callbacks run, so that one added by a callback runs at once and is not lost
  // when the list is cleared.
  _isInvoked = true;
  _callback.Raise();
  _callback.Clear();
}

void ConsentService::RequestConsentInformation(base::Delegate<> callback) {
  if (ConsentResolved()) {
    callback();
    return;
  }
  _callback.AddCallback(std::move(callback));
  // While a request is under way, further callers just wait for its result.
  if (std::exchange(_requested, true)) return;
  Log::Info("[ConsentService] RequestConsentInformation");
  Platform().Update({.underAgeOfConsent = false}, {this, &ConsentService::OnConsentInfoUpdated});
}

void ConsentService::OnConsentInfoUpdated(const std::optional<sdk::Consent::FormError>& error) {
  Log::Info("[ConsentService] OnConsentInfoUpdated");
  const Ads::ConsentStatus status = PlatformStatus();
  Log::Info("[ConsentService] Consent status = {0}", NameOf(status));
  LogError(error);
  // After an error, or when ads may already be requested, no form is shown and the current status
  // is final for this request.
  if (error || Platform().CanRequestAds()) {
    SetStatus(status);
  } else {
    Platform().ShowFormIfRequired({this, &ConsentService::OnFormDismissed});
  }
}

void ConsentService::OnFormDismissed(const std::optional<sdk::Consent::FormError>& error) {
  Log::Info("[ConsentService] ConsentForm dismissed callback");
  LogError(error);
  SetStatus(PlatformStatus());
}

void ConsentService::SetStatus(Ads::ConsentStatus status) {
  Log::Info("[ConsentService] SetStatus. ConsentStatus = {0} / {0}", NameOf(status));
  SetConsentStatus(status);
  // Reset before the callbacks run, so that one of them can start a new request if consent is
  // still unresolved.
  _requested = false;
  _callback.Invoke();
  if (_analyticsTracker) _analyticsTracker->TrackConsentStatus(status);
}

}  // namespace Tavro::Framework::Ads
