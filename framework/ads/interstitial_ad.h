// The full-screen ad between moments of the game: when it may be shown, its show, and the show at
// the app's return from the background. Main thread.
#pragma once

#include <optional>
#include <string>

#include "framework/ads/abstract_ad.h"

namespace Tavro::Framework {

class AbstractBaseInterstitialAd : public AbstractFullscreenAd, public IInterstitialAd {
 public:
  AbstractBaseInterstitialAd(ConsentHandle consentService, AdTrackerHandle analyticsTracker)
      : AbstractFullscreenAd(std::move(consentService), std::move(analyticsTracker)) {}

  bool Allowed() const { return _allowed; }
  int ShowIntervalSeconds() const { return _showIntervalSeconds; }
  bool ShowOnAppUnpause() const { return _showOnAppUnpause; }
  bool ResetTimerOnAppUnpaused() const { return _resetTimerOnAppUnpaused; }
  bool TriggerOnAppUnpaused() const { return _triggerOnAppUnpaused; }

  void SetAllowed(bool allowed) override;
  void SetShowIntervalSeconds(int seconds) override { _showIntervalSeconds = seconds; }
  void SetShowOnAppUnpause(bool show) override { _showOnAppUnpause = show; }
  void SetResetTimerOnAppUnpaused(bool reset) override { _resetTimerOnAppUnpaused = reset; }
  void SetTriggerOnAppUnpaused(bool trigger) override;

  void Init() override;
  bool Show(AdLocation location, Callback callback) override;
  // `force` waives the interval and nothing else.
  virtual bool Show(bool force, AdLocation location, Callback callback);
  void ResetTimer() override { _viewedTime = base::UtcNow(); }
  void OnApplicationPause(bool pause) override;

 protected:
  void OnAdLoaded() override;
  void OnAdOpened();
  void OnAdClosed();
  void OnAdShowFailed(const std::string& error) override;

 private:
  bool CheckCondition(bool ignoreTimeout);
  void DoShow(AdLocation location, Callback callback);
  void InvokeCallback(bool success, std::string error);

  int _showIntervalSeconds = 45;
  bool _allowed = true;
  bool _showOnAppUnpause = true;
  bool _resetTimerOnAppUnpaused = false;
  bool _triggerOnAppUnpaused = true;
  std::optional<base::UtcTime> _viewedTime;
  Callback _callback;
  bool _appPaused = false;
  // An accepted show has passed its checks and waits for a consent status.
  bool _awaitingConsent = false;
};

class AbstractInterstitialAd : public AbstractBaseInterstitialAd {
 public:
  using AbstractBaseInterstitialAd::AbstractBaseInterstitialAd;
};

namespace Ads::Null {

// Never ready.
class NullInterstitialAd final : public AbstractInterstitialAd {
 public:
  NullInterstitialAd() : AbstractInterstitialAd(nullptr, nullptr) {}

 private:
  bool InternalGetReady() const override { return false; }
  void InternalLoad() override { OnAdLoaded(); }
  void InternalShow() override { OnAdOpened(); }
};

}  // namespace Ads::Null
}  // namespace Tavro::Framework
