// The one place through which the game, its ads and the backend client report events and user
// properties. Main thread.
//
// Every event goes to the metrics service. The product analytics hears of it too while remote
// configuration has that switched on; user properties go there alone.
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

#include "backend/core/analytics/analytics.h"
#include "framework/ads/ad_analytics.h"
#include "framework/consent/consent_service.h"
#include "game/foundation/level_process_info.h"
#include "game/foundation/prelude.h"
#include "sdk/analytics/analytics.h"
#include "sdk/attribution/attribution.h"

class AnalyticCore : public Component,
                     public Tavro::Quarn::IQuarnCommunicatorAnalyticsTracker,
                     public Tavro::Framework::IConsentTracker,
                     public Tavro::Framework::IAdAnalyticsTracker {
 public:
  using Text = std::string_view;

  // Empty when the scene holds none.
  static Handle<AnalyticCore> Instance();

  // Starts the product analytics, if it is switched on and has not been started.
  void Init();
  bool IsInitialized() const override { return _amplitude != nullptr; }

  // Adds what every event carries to a copy of the properties.
  void TrackEvent(const std::string& name, const base::Map& properties = {}) override;
  void TrackError(const std::string& name, const std::exception_ptr& exception,
                  const std::optional<base::Map>& properties) override;
  bool CheckErrorCodeTracking(const std::string&, const std::string&) override { return true; }

  // The user.

  void SetUserId(const std::string& id) override;
  void SetUserProperty(const std::string& name, const std::string& value) override {
    SetProperty(name, value);
  }
  template <class T>
    requires std::is_arithmetic_v<T> || std::same_as<T, base::List> || std::same_as<T, base::Map>
  void SetUserProperty(const std::string& name, const T& value) {
    SetProperty(name, value);
  }
  // A map cannot be added to, and is set.
  void AddUserProperty(Text name, const base::Value& value);
  void ClearSessionVariables();
  void RefreshFields(int level);
  void SetTestName(const std::optional<std::string>& name) { SetProperty("testName", name); }

  // Attribution.

  void SetAdjustAttribution(const std::optional<sdk::AttributionRecord>& record);
  void SetAdjustDeeplink(Text link);
  void SetAttributonProperties(Text campaignId, Text campaign, Text creativeId, Text creative,
                               Text group, Text raw);

  // Ads.

  void TrackInterstitialAdShown(Tavro::Framework::IAdShownAnalyticsEventProperties& ad) override;
  void TrackRewardedAdShown(
      Tavro::Framework::IRewardedAdShownAnalyticsEventProperties& ad) override;
  void TrackAdRevenue(Tavro::Framework::IAdRevenueAnalyticsEventProperties& ad) override;
  void TrackConsentStatus(Tavro::Framework::Ads::ConsentStatus) override {}
  void TrackAdSdkInitialized() override {}
  void TrackInterstitialAdLoaded() override {}
  void TrackRewardedAdLoaded() override {}
  void TrackBannerAdLoaded() override {}
  void CastAdShown(Text type, Text result, const std::optional<std::string>& location);

  // These four send nothing anywhere while the product analytics is off.

  void CastWindowShown(Text type);
  void CastLevelStart(Text type, int level, int stage, int diffsAll);
  void CastLevelFinish(Text result, Text type, int level, int stage, int diffsAll, int diffsFound,
                       int progress, int time, int hints, int hintsFree, int boosters,
                       int misclicks, const LevelProcessInfo& process);
  void CastAdRevenue(double revenue, Text networkName, Text adUnitIdentifier, Text placement,
                     Text countryCode, Text adType);

  // The other events.

  void CastRateUs(Text result);
  void CastServerRegister(Text result);
  void CastServerConnect(Text result);
  void CastServerLogin(Text result, Text type);
  void CastServerDisconnect();
  void CastAppStarrted();
  void CastTutorial(Text type);
  void CastPolicyShown();
  void CastPolicyInteract(Text type);
  void CastSocialNetworklogin(Text name, Text result);
  void CastAchievement();
  void CastError(Text logh, Text stackTrace);
  void CastImageNotLoadedError(int level, Text url, Text error);
  void CastPushOpen(Text testNewPush);
  void CastCurrencyIncreased(Text location, int value);
  void CastCurrencyDecreased(Text location, int value);
  void NotifyReceived(Text type, Text payload);
  void CastChangeUser(Text toUser);
  void CastAttribution(Text campaignId, Text campaign, Text creativeId, Text creative, Text group,
                       Text raw);

  // These are not reported.

  void CastLoadResourses(Text /*type*/, Text /*result*/) {}
  void CastSocialNetworklogout(Text /*name*/, Text /*result*/) {}
  void CastSupport() {}

  void LogCallback(Text condition, Text stackTrace, base::LogKind kind);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;
  void OnDisable() override;

 private:
  static sdk::Metrics& Metrics() { return base::Provided<sdk::Metrics>(); }
  // Adds this many, unless the event has some of them already.
  static constexpr std::size_t kCommonProperties = 4;
  static void AddCommonProperties(base::Map& properties);

  // Whether the product analytics is on. It is started here when it was switched on late.
  bool Gate();
  void SetProperty(Text name, const base::Value& value);
  // `all` is the event's own, and gains the common properties.
  void Track(const std::string& name, base::Map all);
  void Cast(const std::string& name, Text label, base::Map properties = {});
  Routine SetQuarnServicesAnalyticsTracker();

  sdk::ProductAnalytics* _amplitude = nullptr;
};
