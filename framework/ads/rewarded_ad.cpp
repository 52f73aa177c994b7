/*
 * Carries a rewarded show from the request to its result. The opening, the reward, the close and
 * the app's return may arrive in different orders, so flags record what has happened and the
 * handlers decide from them when to finish. FinalizeShow() is where the result goes to the
 * callback, the event and the analytics, either at once on a reward or after a short grace period
 * without one.
 */
#include "framework/ads/rewarded_ad.h"

#include <limits>

#include "base/log.h"
#include "base/text.h"
#include "engine/storage/settings.h"

namespace Tavro::Framework {
namespace {

using base::Log;

constexpr std::string_view kCountKey = "rewardAdCount";
// How long a show without a reward is held open for one that arrives late.
constexpr int kLateRewardGraceMilliseconds = 500;

}  // namespace

AbstractBaseRewardedAd::AbstractBaseRewardedAd(base::Handle<IInterstitialAd> interstitialAd,
                                               ConsentHandle consentService,
                                               AdTrackerHandle analyticsTracker)
    : AbstractFullscreenAd(std::move(consentService), std::move(analyticsTracker)),
      _interstitialAd(std::move(interstitialAd)),
      _rewardedAdsCount(engine::Settings::GetInt(kCountKey)) {}

bool AbstractBaseRewardedAd::Show(std::string reward, AdLocation location, Callback callback) {
  Log::Info("[AbstractRewardedAd] Show");
  if (_isBeingShown) {
    Log::Info("[AbstractRewardedAd] Being shown already. Returning");
    // The reward name goes back with the refusal. The running show's own callback is skipped, as
    // its result is still to come.
    if (callback != _callback) callback(false, reward);
    return false;
  }
  if (!GetReady()) {
    Log::Info("[AbstractRewardedAd] is NOT READY");
    callback(false, reward);
    EventDispatcher::Dispatch(RewardedAdNotAvailableEvent{});
    Load();
    return false;
  }
  _isBeingShown = true;
  // Cleared before the SDK is called, so that nothing from the previous show counts towards this
  // one.
  _opened = _unpaused = _success = _clicked = false;
  Log::Info("[AbstractRewardedAd] is READY");
  DoShow(std::move(reward), std::move(location), std::move(callback));
  return true;
}

void AbstractBaseRewardedAd::DoShow(std::string reward, AdLocation location, Callback callback) {
  Log::Info("[AbstractRewardedAd] DoShow");
  // Coming back from this ad must not bring up another.
  if (_interstitialAd) _interstitialAd->SetTriggerOnAppUnpaused(false);
  // Everything the event handlers read is in place before InvokeInternalShow(), which may lead to
  // them.
  _location = std::move(location);
  _reward = std::move(reward);
  _callback = std::move(callback);
  TrackStart(AdFormat::Rewarded);
  InvokeInternalShow();
}

void AbstractBaseRewardedAd::OnAdLoaded() {
  AbstractFullscreenAd::OnAdLoaded();
  if (_analyticsTracker) _analyticsTracker->TrackRewardedAdLoaded();
  EventDispatcher::Dispatch(RewardedAdReadyEvent{});
}

void AbstractBaseRewardedAd::OnAdOpened() {
  Log::Info("[AbstractRewardedAd] OnAdOpened");
  if (!_isBeingShown) {
    Log::Info("[AbstractRewardedAd] Not being shown - force finalizing");
    // The last show's reward must not be paid again.
    _success = false;
    FinalizeShow("fail");
    return;
  }
  _opened = true;
  AdTimeScaleController::Zero();
  // The player was back before the opening was reported, so the show is wrapped up after the grace
  // period.
  if (_unpaused) DelayedFinalizeShow({});
}

void AbstractBaseRewardedAd::OnAdClicked() {
  Log::Info("[AbstractRewardedAd] OnAdClicked");
  _clicked = true;
}

void AbstractBaseRewardedAd::OnAdRewarded() {
  Log::Info("[AbstractRewardedAd] OnAdRewarded {0}", _reward);
  // Set first, because FinalizeShow() takes the result from it.
  _success = true;
  FinalizeShow({});
}

void AbstractBaseRewardedAd::OnAdClosed() {
  Log::Info("[AbstractRewardedAd] OnAdClosed");
  EndShow();
  // With a reward already in, the show has been finalized. Otherwise one that comes 200 ms after
  // the close still pays out and cancels the timer; with none, the show fails after 500 ms.
  if (!_success) DelayedFinalizeShow("closed");
}

void AbstractBaseRewardedAd::OnAdShowFailed(const std::string& error) {
  AbstractFullscreenAd::OnAdShowFailed(error);
  TrackFinish(AdFormat::Rewarded, false, false, error, _location);
}

void AbstractBaseRewardedAd::DelayedFinalizeShow(const std::string& reason) {
  // One timer is enough; the first reason given is the one reported.
  if (_finalizeCancellation.IsPending()) return;
  _finalizeCancellation =
      DelayedInvoke(kLateRewardGraceMilliseconds, [this, reason] { FinalizeShow(reason); });
}

void AbstractBaseRewardedAd::FinalizeShow(std::string reason) {
  // What the game hears may start the next show, which takes over the members: this show is
  // reported from what it was, and ended before, so that the next one is not ended with it.
  const RewardedAdResultEvent result(_success, _reward);
  const bool clicked = _clicked;
  const AdLocation location = _location;

  Log::Info("[AbstractRewardedAd] FinalizeShow success = {0} - {1}", base::BoolText(result.Success),
            reason);
  // Stops a pending timer from finalizing the same show a second time.
  _finalizeCancellation.Cancel();
  // After a reward the ad may still be on screen, so ending the show is left to the close or the
  // app's return.
  if (!result.Success) EndShow();
  std::exchange(_callback, nullptr)(result.Success, result.Reward);
  EventDispatcher::Dispatch(result);
  if (result.Success) CountReward(location);
  TrackFinish(AdFormat::Rewarded, result.Success, clicked, std::move(reason), location);
  Load();
}

void AbstractBaseRewardedAd::CountReward(const AdLocation& location) {
  // Stops at the largest int, since going past it would overflow. Below that, a total of 7 becomes
  // 8, and 8 is both saved and reported.
  if (_rewardedAdsCount < std::numeric_limits<int>::max()) ++_rewardedAdsCount;
  engine::Settings::SetInt(kCountKey, _rewardedAdsCount);
  RewardedAdShownAnalyticsEventProperties record{.TotalRewardedAdsCount = _rewardedAdsCount};
  record.Location = location;
  if (_analyticsTracker) _analyticsTracker->TrackRewardedAdShown(record);
}

void AbstractBaseRewardedAd::OnApplicationPause(bool pause) {
  // The new state is stored in either case, but only a change from paused to running goes further.
  if (std::exchange(_appPaused, pause) == pause || pause) return;
  Log::Info("[AbstractRewardedAd] Application unpaused");
  // Once the show is over, game time may stand still for another reason, such as another ad or
  // the social network's screens, and is not this unit's to start again.
  if (!_isBeingShown) return;
  _unpaused = true;
  // If the opening has not been reported yet, the show goes on, and OnAdOpened() finds _unpaused
  // set.
  if (_opened) EndShow();
}

}  // namespace Tavro::Framework
