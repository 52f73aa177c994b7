// The ad service: it builds the three units, asks for consent, starts the mediation and then the
// units, and reports the revenue of every impression. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "framework/ads/iron_source_ads.h"
#include "sdk/ads/ad_mediation.h"

namespace Tavro::Framework {

struct IronSourceAdServiceConfig {
  std::string AppKey;
  // Empty when that network is not used.
  std::string ApplovinKey;
  // A format that is not enabled gets a null unit.
  bool InterstitialEnabled = false;
  bool RewardedEnabled = false;
  bool BannerEnabled = false;
  // On unless it is false.
  std::optional<bool> TestSuiteEnabled;
};

enum class EcpmSegmentationStrategy { Never, Always, OncePerSession };

class IronSourceAdService final : public IAdService, public base::Trackable {
 public:
  IronSourceAdService(IronSourceAdServiceConfig config, AdTrackerHandle analyticsTracker);

  IInterstitialAd& Interstitial() override { return *_interstitial; }
  IRewardedAd& Rewarded() override { return *_rewarded; }
  IBannerAd& Banner() override { return *_banner; }
  Ads::IConsentStatusHolder& Consent() override { return _consentService; }

  // Only the first call acts.
  void Initialize() override;
  void OnApplicationPause(bool pause) override;

  EcpmSegmentationStrategy EcpmSegmentation() const { return EcpmSegmentationStrategy::Never; }
  // Such as "int10x20". With no `boundaries`, the usual ones count.
  static std::string GetSegmentName(int value, std::span<const int> boundaries = {});

 private:
  // Where a platform with a tracking-permission prompt would wait for it.
  static void InvokeOnAttReady(const base::Delegate<>& next) { next(); }
  void RequestConsent();
  void InitIronSource();
  void OnInitializationCompleted();
  void OnImpressionDataReady(const sdk::Impression& impression);
  void OnSegmentReceived(const std::string& name);
  void RefreshUserSegment(double revenue);

  IronSourceAdServiceConfig _config;
  AdTrackerHandle _analyticsTracker;
  IronSourceAdQualityService _adQualityService;
  Ads::ConsentService _consentService;
  std::unique_ptr<AbstractInterstitialAd> _interstitial;
  std::unique_ptr<AbstractRewardedAd> _rewarded;
  std::unique_ptr<AbstractBannerAd> _banner;
  bool _initializationStarted = false;
  std::vector<int> _ecpmSegments;
  std::optional<std::string> _segmentName;
  bool _segmentRefreshed = false;
};

}  // namespace Tavro::Framework
