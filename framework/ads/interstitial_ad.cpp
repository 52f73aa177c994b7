/*
 * Gates, runs and reports the interstitial's show. Requests from the game and the app's return
 * from the background meet in the longer Show(), where CheckCondition() accepts or refuses them.
 * An accepted show waits for consent, and DoShow() then stops game time and hands over to the SDK
 * unit. The unit's events come back through the OnAd handlers, and a close or a failed show
 * reaches the game through InvokeCallback().
 */
#include "framework/ads/interstitial_ad.h"

#include "base/log.h"
#include "base/text.h"

namespace Tavro::Framework {

using base::Log;

void AbstractBaseInterstitialAd::SetAllowed(bool allowed) {
  // Loads only when the switch goes from off to on and no ad is ready; Init() skips its load while
  // the switch is off.
  if (std::exchange(_allowed, allowed) != allowed && allowed && !GetReady()) Load();
}

void AbstractBaseInterstitialAd::SetTriggerOnAppUnpaused(bool trigger) {
  if (std::exchange(_triggerOnAppUnpaused, trigger) == trigger) return;
  Log::Info("[AbstractInterstitialAd] TriggerOnAppUnpaused = {0}", base::BoolText(trigger));
}

void AbstractBaseInterstitialAd::Init() {
  Log::Info("[AbstractInterstitialAd] Init");
  if (_allowed) {
    Load();
  } else {
    Log::Info("[AbstractInterstitialAd] Init - Not allowed");
  }
}

bool AbstractBaseInterstitialAd::Show(AdLocation location, Callback callback) {
  return Show(false, std::move(location), std::move(callback));
}

// The return value says only that the show was accepted. How it went comes later, through the
// callback.
bool AbstractBaseInterstitialAd::Show(bool force, AdLocation location, Callback callback) {
  Log::Info("[AbstractInterstitialAd] Show");
  if (_isBeingShown) {
    Log::Info("[AbstractInterstitialAd] Being shown already. Returning");
    // The same callback passed again is not told false, since it is still due the result of the
    // running show.
    if (callback != _callback) callback(false);
    return false;
  }
  _isBeingShown = CheckCondition(force);
  if (_isBeingShown) {
    // Held from here, so that the show is known by its callback while it waits for consent, and
    // taken from here, so that the callback runs once even if something ended the show meanwhile.
    _callback = callback;
    // Set before the call, so that a delegate that runs within it leaves the flag false.
    _awaitingConsent = true;
    CheckConsentAndRun({this, [this, location] {
                          _awaitingConsent = false;
                          DoShow(location, _callback);
                        }});
  } else {
    callback(false);
  }
  return _isBeingShown;
}

bool AbstractBaseInterstitialAd::CheckCondition(bool ignoreTimeout) {
  if (!_allowed) {
    Log::Info("[AbstractInterstitialAd] DoShowAd - Not allowed");
    return false;
  }
  if (!GetReady()) {
    Log::Info("[AbstractInterstitialAd] not ready");
    Load();
    return false;
  }
  if (ignoreTimeout) return true;

  // With no close or reset yet, elapsed equals the interval and the first show passes. Later,
  // whole seconds count: with an interval of 45, 44.9 seconds give 44 and are refused.
  const std::int64_t elapsed = _viewedTime
                                   ? (base::UtcNow() - *_viewedTime) / std::chrono::seconds(1)
                                   : _showIntervalSeconds;
  Log::Info("[AbstractInterstitialAd] Time passed: {0} / {1} seconds", elapsed,
            _showIntervalSeconds);
  if (elapsed >= _showIntervalSeconds) return true;
  Log::Info("[AbstractInterstitialAd] timeout - not showing");
  Load();
  return false;
}

void AbstractBaseInterstitialAd::DoShow(AdLocation location, Callback callback) {
  Log::Info("[AbstractInterstitialAd] DoShow");
  AdTimeScaleController::Zero();
  _location = std::move(location);
  _callback = std::move(callback);
  TrackStart(AdFormat::Interstitial);
  InvokeInternalShow();
}

void AbstractBaseInterstitialAd::OnAdLoaded() {
  AbstractFullscreenAd::OnAdLoaded();
  if (_analyticsTracker) _analyticsTracker->TrackInterstitialAdLoaded();
  EventDispatcher::Dispatch(InterstitialAdReadyEvent{});
}

void AbstractBaseInterstitialAd::OnAdOpened() {
  AdShownAnalyticsEventProperties record;
  record.Location = _location;
  if (_analyticsTracker) _analyticsTracker->TrackInterstitialAdShown(record);
}

void AbstractBaseInterstitialAd::OnAdClosed() {
  EndShow();
  InvokeCallback(true, {});
  // The interval runs from the close. A show that failed does not restart it.
  ResetTimer();
  Load();
}

void AbstractBaseInterstitialAd::OnAdShowFailed(const std::string& error) {
  AbstractFullscreenAd::OnAdShowFailed(error);
  InvokeCallback(false, {});
}

void AbstractBaseInterstitialAd::InvokeCallback(bool success, std::string error) {
  // Tracked before the callback runs, because a show started there would replace _location.
  TrackFinish(AdFormat::Interstitial, success, false, std::move(error), _location);
  // Taken out first: the callback may start the next show.
  std::exchange(_callback, nullptr)(success);
}

void AbstractBaseInterstitialAd::OnApplicationPause(bool pause) {
  if (std::exchange(_appPaused, pause) == pause) return;
  Log::Info("[AbstractInterstitialAd] OnApplicationPause pause = {0}", base::BoolText(pause));
  if (pause) return;

  // Works for one return only. The reset brings elapsed down to about 0, so the unpause show below
  // then fails a positive interval.
  if (std::exchange(_resetTimerOnAppUnpaused, false)) ResetTimer();
  const bool shown = _triggerOnAppUnpaused && _showOnAppUnpause && Show(false, {}, {});
  if (!shown) {
    Log::Info("[AbstractInterstitialAd] Unpause ad not shown");
    // A show that waits for consent has not begun: it is not one whose close went missing.
    if (_isBeingShown && !_awaitingConsent) EndShow();
  }
  // Switching the trigger off holds for a single return: it is armed again here, whether or not an
  // ad was shown.
  SetTriggerOnAppUnpaused(true);
}

}  // namespace Tavro::Framework
