// The ad that the player watches for a reward. The result goes to the show's callback and out as a
// RewardedAdResultEvent; a reward that the SDK reports just after the close still counts. Main
// thread.
#pragma once

#include <string>

#include "framework/ads/abstract_ad.h"

namespace Tavro::Framework {

class AbstractBaseRewardedAd : public AbstractFullscreenAd, public IRewardedAd {
 public:
  AbstractBaseRewardedAd(base::Handle<IInterstitialAd> interstitialAd, ConsentHandle consentService,
                         AdTrackerHandle analyticsTracker);

  bool Show(std::string reward, AdLocation location, Callback callback) override;
  void OnApplicationPause(bool pause) override;
  virtual bool ResetIntersitialTimerOnShow() const { return false; }

 protected:
  void OnAdLoaded() override;
  void OnAdOpened();
  void OnAdClicked();
  void OnAdRewarded();
  void OnAdClosed();
  void OnAdShowFailed(const std::string& error) override;

 private:
  void DoShow(std::string reward, AdLocation location, Callback callback);
  void DelayedFinalizeShow(const std::string& reason);
  void FinalizeShow(std::string reason);
  void CountReward(const AdLocation& location);

  base::Handle<IInterstitialAd> _interstitialAd;
  std::string _reward;
  bool _opened = false;
  bool _unpaused = false;
  bool _success = false;
  bool _clicked = false;
  base::Timer _finalizeCancellation;
  int _rewardedAdsCount;
  Callback _callback;
  bool _appPaused = false;
};

class AbstractRewardedAd : public AbstractBaseRewardedAd {
 public:
  using AbstractBaseRewardedAd::AbstractBaseRewardedAd;
};

namespace Ads::Null {

// Never ready.
class NullRewardedAd final : public AbstractRewardedAd {
 public:
  explicit NullRewardedAd(base::Handle<IInterstitialAd> interstitialAd)
      : AbstractRewardedAd(std::move(interstitialAd), nullptr, nullptr) {}

 private:
  bool InternalGetReady() const override { return false; }
  void InternalLoad() override { OnAdLoaded(); }
  void InternalShow() override { OnAdOpened(); }
};

}  // namespace Ads::Null
}  // namespace Tavro::Framework
