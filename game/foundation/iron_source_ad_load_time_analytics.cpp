/*
 * Measures the time until an ad becomes available, from the start of the app and from the
 * completed initialization of the ad SDK. OnStart() picks the attribution token and subscribes to
 * the mediation events; OnAdLoaded() sends the figures to two analytics services and then drops
 * the listeners of that ad's format. A format is therefore reported once, while the others go on
 * waiting for theirs.
 */
#include "game/foundation/iron_source_ad_load_time_analytics.h"

#include "base/text.h"
#include "game/foundation/adjust_manager.h"
#include "game/foundation/analytic_core.h"
#include "game/foundation/app_data_container.h"
#include "game/foundation/test_logic.h"

using Tavro::Framework::AdFormat;

AdFormat IronSourceAdLoadTimeAnalytics::GetAdFormat(std::string_view adUnit) {
  const std::string name = base::ToLower(adUnit);
  // Tested first, so a name with both words, such as Rewarded_Interstitial, counts as rewarded. A
  // name with neither word counts as a banner.
  if (base::Contains(name, "rewarded")) return AdFormat::Rewarded;
  return base::Contains(name, "interstitial") ? AdFormat::Interstitial : AdFormat::Banner;
}

void IronSourceAdLoadTimeAnalytics::OnStart() {
  const sdk::Deployment& deployment = sdk::Deployment::Current();
  _token = AppDataContainer::Current().IsChinaBuildIos
               ? deployment.chinaIosAttributionTokens.adLoadTime
               : deployment.attributionTokens.adLoadTime;

  auto& mediation = base::Provided<sdk::AdMediation>();
  mediation.InitializationCompleted +=
      {this, &IronSourceAdLoadTimeAnalytics::OnAdSdkInitialization};
  mediation.BannerLoaded += Listener();
  mediation.InterstitialReady += Listener();
  // Two events can announce a rewarded ad. Whichever comes first makes the report, and both
  // listeners are then removed.
  mediation.RewardedAvailable += Listener();
  mediation.RewardedReady += Listener();
}

// Used for adding and removing alike, so that the handler given to -= has the same target and
// method as the one given to +=.
sdk::AdMediation::InfoEvent::Handler IronSourceAdLoadTimeAnalytics::Listener() {
  return {this, &IronSourceAdLoadTimeAnalytics::OnAdLoaded};
}

void IronSourceAdLoadTimeAnalytics::OnAdSdkInitialization() {
  _initializationTime = base::LocalNow();
}

void IronSourceAdLoadTimeAnalytics::OnAdLoaded(const sdk::AdInfo& info) {
  // If the app starts at 10:00:00, the SDK is ready at 10:00:04 and the ad arrives at 10:00:09,
  // fromStart is 9 and fromInit is 5.
  const double fromStart = base::ToSeconds(base::LocalNow() - TestLogic::AppStartTime());
  const double fromInit = base::ToSeconds(base::LocalNow() - _initializationTime);
  const int session = TestLogic::AppStartedCount();

  AnalyticCore::Instance()->TrackEvent("Ad available", {{"type", info.adUnit},
                                                        {"session", session},
                                                        {"appTime", fromStart},
                                                        {"timeFromSdkInit", fromInit}});
  // The same figures as above, but as text and partly under other names; renaming a key in one
  // report does not change the other.
  AdjustManager::TrackEvent(_token, {{"type", info.adUnit},
                                     {"session", std::to_string(session)},
                                     {"time_from_session_start", base::NumberText(fromStart)},
                                     {"time_from_sdk_init", base::NumberText(fromInit)}});
  // The format is read from the ad unit's name, not from the event that fired.
  RemoveListenerByAdType(GetAdFormat(info.adUnit));
  Log::Info(
      "[IronSourceAdLoadTimeAnalytics] Time to load {0}, fromStart : {1}, fromSdkInit : {2}, "
      "Sessions : {3}",
      info.adUnit, fromStart, fromInit, session);
}

void IronSourceAdLoadTimeAnalytics::RemoveListenerByAdType(AdFormat format) {
  auto& mediation = base::Provided<sdk::AdMediation>();
  switch (format) {
    case AdFormat::Banner:
      // Runs from within the handler that this event is calling, so the event loses a listener
      // while it is being raised.
      mediation.BannerLoaded -= Listener();
      return Log::Info("[IronSourceAdLoadTimeAnalytics] Remove banner listener");
    case AdFormat::Interstitial:
      mediation.InterstitialReady -= Listener();
      return Log::Info("[IronSourceAdLoadTimeAnalytics] Remove Interstitial listener");
    case AdFormat::Rewarded:
      mediation.RewardedAvailable -= Listener();
      mediation.RewardedReady -= Listener();
      return Log::Info("[IronSourceAdLoadTimeAnalytics] Remove Rewarded listener");
  }
}
