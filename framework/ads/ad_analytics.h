// What the ad units tell the game's trackers. A tracker is called on the main thread, and sees a
// record through the read-only name that starts with "I".
#pragma once

#include <optional>
#include <string>

#include "framework/analytics/analytics_event_properties.h"

namespace Tavro::Framework {

enum class AdFormat { Banner, Interstitial, Rewarded };

struct AdRevenueInfo {
  Framework::AdFormat AdFormat = Framework::AdFormat::Banner;
  std::string AdUnitIdentifier;
  std::string NetworkName;
  std::string Placement;
  double Revenue = 0;
  std::string CountryCode;
  // Of the last show of that format; none for a banner.
  std::optional<std::string> Location;
};

struct AdAnalyticsEventProperties : Analytics::AnalyticsEventProperties {
  std::optional<std::string> Location;
};

struct AdShownAnalyticsEventProperties : AdAnalyticsEventProperties {};

struct RewardedAdShownAnalyticsEventProperties : AdShownAnalyticsEventProperties {
  int TotalRewardedAdsCount = 0;
};

struct AdRevenueAnalyticsEventProperties : AdAnalyticsEventProperties {
  std::string AdPlatform;
  Framework::AdRevenueInfo AdRevenueInfo;
};

struct AdStartAnalyticsEventProperties : AdAnalyticsEventProperties {
  Framework::AdFormat AdFormat = Framework::AdFormat::Banner;
  bool IsAdReady = true;
};

struct AdFinishAnalyticsEventProperties : AdAnalyticsEventProperties {
  Framework::AdFormat AdFormat = Framework::AdFormat::Banner;
  bool Success = false;
  bool Clicked = false;
  std::string Error;
};

using IAdAnalyticsEventProperties = const AdAnalyticsEventProperties;
using IAdShownAnalyticsEventProperties = const AdShownAnalyticsEventProperties;
using IRewardedAdShownAnalyticsEventProperties = const RewardedAdShownAnalyticsEventProperties;
using IAdRevenueAnalyticsEventProperties = const AdRevenueAnalyticsEventProperties;
using IAdStartAnalyticsEventProperties = const AdStartAnalyticsEventProperties;
using IAdFinishAnalyticsEventProperties = const AdFinishAnalyticsEventProperties;

class IAdRevenueAnalyticsTracker {
 public:
  virtual ~IAdRevenueAnalyticsTracker() = default;

  virtual void TrackAdRevenue(IAdRevenueAnalyticsEventProperties& properties) = 0;
};

// The same object hears more when it is also an IAdStartFinishAnalyticsTracker, an IConsentTracker
// or an IUserPropertiesAnalyticsTracker.
class IAdAnalyticsTracker : public IAdRevenueAnalyticsTracker {
 public:
  virtual void TrackInterstitialAdShown(IAdShownAnalyticsEventProperties& properties) = 0;
  virtual void TrackRewardedAdShown(IRewardedAdShownAnalyticsEventProperties& properties) = 0;
  virtual void TrackAdSdkInitialized() = 0;
  virtual void TrackInterstitialAdLoaded() = 0;
  virtual void TrackRewardedAdLoaded() = 0;
  virtual void TrackBannerAdLoaded() = 0;
};

class IAdStartFinishAnalyticsTracker {
 public:
  virtual ~IAdStartFinishAnalyticsTracker() = default;

  virtual void TrackAdStart(IAdStartAnalyticsEventProperties& properties) = 0;
  virtual void TrackAdFinish(IAdFinishAnalyticsEventProperties& properties) = 0;
};

}  // namespace Tavro::Framework
