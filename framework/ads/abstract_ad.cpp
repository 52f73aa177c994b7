/*
 * Holds the consent gate, the load cycle and the pause of game time that ad units share. Load()
 * asks GetReady() first and starts InternalLoad() only if needed; the unit then reports through
 * OnAdLoaded() or OnAdLoadFailed(). A failure sets a timer that calls Load() again, with growing
 * delays until a load succeeds. The saved time scale lives in a slot, not in a unit, so all units
 * share one value.
 */
#include "framework/ads/abstract_ad.h"

#include "base/log.h"
#include "base/text.h"
#include "engine/scene/game_time.h"

namespace Tavro::Framework {
namespace {

using base::Log;
using engine::Time;

struct SavedTimeScale {
  float value = 0;
};

}  // namespace

void AdTimeScaleController::Zero() {
  const float scale = Time::Scale();
  // A second call while time is stopped must not replace the saved scale with 0.
  if (scale <= 0) return;
  base::Slot<SavedTimeScale>().value = scale;
  Time::SetScale(0);
  Log::Info("[AdTimeScaleController] Zero - Saved time scale = {0}", base::NumberText(scale));
}

void AdTimeScaleController::Restore() {
  if (const float saved = base::Slot<SavedTimeScale>().value; saved > 0) {
    Time::SetScale(saved);
  } else if (Time::Scale() == 0) {
    // Nothing was saved, yet time stands still, so it falls back to normal speed.
    Time::SetScale(1);
  }
  Log::Info("[AdTimeScaleController] Restored time scale = {0}", base::NumberText(Time::Scale()));
}

void AbstractAd::CheckConsentAndRun(base::Delegate<> action) {
  if (!_consentService || _consentService->ConsentGranted() || _consentService->ConsentResolved()) {
    action();
  } else {
    _consentService->RequestConsentInformation(std::move(action));
  }
}

void AbstractFullscreenAd::Load() {
  LogStep("Load");
  // Prevents a pending retry from starting another load after this one.
  _retryCancellation.Cancel();
  if (GetReady()) {
    LogStep("Ad is ready - no need to start loading");
  } else {
    InvokeInternalLoad();
  }
}

void AbstractFullscreenAd::InvokeInternalLoad() {
  try {
    InternalLoad();
  } catch (...) {
    OnAdLoadFailed();
  }
}

void AbstractFullscreenAd::OnAdLoaded() {
  LogStep("OnAdLoaded");
  _retryDelayMilliseconds = kBaseRetryDelay;
  _retryCancellation.Cancel();
}

void AbstractFullscreenAd::OnAdLoadFailed() {
  LogStep("OnAdLoadFailed");
  // Further failures during the wait neither double the delay again nor restart the timer.
  if (_retryCancellation.IsPending()) return;
  // Doubles before the wait, so successive failures wait 2000, 4000 and 8000 ms, then stay at
  // 8000. A successful load starts this over.
  if (_retryDelayMilliseconds < kMaxRetryDelay) _retryDelayMilliseconds *= 2;
  Log::Info("[AbstractFullscreenAd] retryDelay = {0}ms", _retryDelayMilliseconds);
  _retryCancellation = DelayedInvoke(_retryDelayMilliseconds, [this] { Load(); });
}

void AbstractFullscreenAd::OnAdShowFailed(const std::string& error) {
  LogStep("OnAdShowFailed: " + error);
  EndShow();
  Load();
}

base::Timer AbstractFullscreenAd::DelayedInvoke(int millisecondsDelay, base::Job action) {
  return base::Timer::After(std::chrono::milliseconds(millisecondsDelay), std::move(action));
}

void AbstractFullscreenAd::EndShow() {
  _isBeingShown = false;
  AdTimeScaleController::Restore();
}

void AbstractFullscreenAd::TrackStart(AdFormat format) const {
  // The start and finish calls are an optional interface; a tracker without it is passed over.
  if (const auto tracker = _analyticsTracker.As<IAdStartFinishAnalyticsTracker>()) {
    tracker->TrackAdStart({.AdFormat = format});
  }
}

void AbstractFullscreenAd::TrackFinish(AdFormat format, bool success, bool clicked,
                                       std::string error, const AdLocation& location) const {
  const auto tracker = _analyticsTracker.As<IAdStartFinishAnalyticsTracker>();
  if (!tracker) return;
  AdFinishAnalyticsEventProperties record{
      .AdFormat = format, .Success = success, .Clicked = clicked, .Error = std::move(error)};
  record.Location = location;
  tracker->TrackAdFinish(record);
}

void AbstractFullscreenAd::LogStep(std::string_view step) const {
  const std::string type = base::TypeName(typeid(*this));
  // Keeps what follows the last colon of the type name. Without a colon, npos + 1 wraps to 0 and
  // the whole name stays.
  Log::Info("[AbstractFullscreenAd][{0}] {1}", type.substr(type.rfind(':') + 1), step);
}

}  // namespace Tavro::Framework
