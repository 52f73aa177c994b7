// The three ad units over the mediation, and the mediation's two companions. Main thread.
#pragma once

#include <string>
#include <string_view>

#include "base/task.h"
#include "framework/ads/banner_ad.h"
#include "framework/ads/interstitial_ad.h"
#include "framework/ads/rewarded_ad.h"

namespace Tavro::Framework {

// Keeps no state of its own: readiness is asked of the mediation each time.
class IronSourceInterstitialAd final : public AbstractInterstitialAd {
 public:
  IronSourceInterstitialAd(ConsentHandle consentService, AdTrackerHandle analyticsTracker);

 private:
  bool InternalGetReady() const override;
  void InternalLoad() override;
  void InternalShow() override;
};

// Relies on the mediation's autoloading, so its InternalLoad() only writes to the log.
class IronSourceRewardedAd final : public AbstractRewardedAd {
 public:
  IronSourceRewardedAd(base::Handle<IInterstitialAd> interstitialAd, ConsentHandle consentService,
                       AdTrackerHandle analyticsTracker);

 private:
  bool InternalGetReady() const override;
  void InternalLoad() override;
  void InternalShow() override;
};

// Tracks loading itself, because a show may be requested before there is anything to display.
class IronSourceBannerAd final : public AbstractBannerAd {
 public:
  using AbstractBannerAd::AbstractBannerAd;

  void Load() override;

 private:
  void InternalInit() override;
  void InternalShow() override;
  void InternalHide() override;

  void OnLoaded();
  void OnLoadFailed();
  base::Routine LoadLater();

  // Set by a successful load and cleared by a failed one; hiding the banner leaves it as it is.
  bool _loaded = false;
  base::TaskScope _tasks;
};

// Starts the ad-quality SDK and logs the outcome, which nothing here waits for.
class IronSourceAdQualityService final : public base::Trackable {
 public:
  void Init(std::string_view appKey);

 private:
  void adQualitySdkInitSuccess();
  void adQualitySdkInitFailed(const std::string& error, const std::string& errorMessage);

  // Kept only to mask the key in a logged failure message.
  std::string _appKey;
};

}  // namespace Tavro::Framework

// Stateless; the service calls it only when an ApplovinKey is configured.
class AppLovinWrapper {
 public:
  static void SetSdkKey(std::string_view sdkKey);
  static void SetCreativeDebuggerEnabled(bool enabled);
};
