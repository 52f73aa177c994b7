/*
 * Ties the ad units to the mediation SDK in both directions. SDK events are routed to the handlers
 * that the base classes or the banner define, and the Internal overrides turn the base classes'
 * requests into SDK calls. The full-screen units keep no loading state here, while the banner has
 * its own flag and a delayed retry. The remaining classes hand keys and settings to companion
 * SDKs.
 */
#include "framework/ads/iron_source_ads.h"

#include "base/log.h"
#include "base/text.h"
#include "base/waits.h"
#include "sdk/ads/ad_mediation.h"

namespace Tavro::Framework {
namespace {

using base::Log;

// Spaces out the attempts, so that a banner that keeps failing does not ask again at once.
constexpr std::chrono::milliseconds kBannerRetryDelay{5000};

sdk::AdMediation& Mediation() { return base::Provided<sdk::AdMediation>(); }

}  // namespace

// Subscribes on construction, which the service does before it starts the mediation, so the first
// load's events already have a receiver.
IronSourceInterstitialAd::IronSourceInterstitialAd(ConsentHandle consentService,
                                                   AdTrackerHandle analyticsTracker)
    : AbstractInterstitialAd(std::move(consentService), std::move(analyticsTracker)) {
  // The error text ends in the log; the base class learns only that the load failed.
  const auto onLoadFailed = [this](const std::string& error) {
    Log::Info(error);
    OnAdLoadFailed();
  };
  sdk::AdMediation& mediation = Mediation();
  mediation.InterstitialReady += {this, [this](const sdk::AdInfo&) { OnAdLoaded(); }};
  mediation.InterstitialLoadFailed += {this, onLoadFailed};
  mediation.InterstitialOpened += {this, &IronSourceInterstitialAd::OnAdOpened};
  mediation.InterstitialShowFailed += {this, &IronSourceInterstitialAd::OnAdShowFailed};
  mediation.InterstitialClosed += {this, &IronSourceInterstitialAd::OnAdClosed};
}

bool IronSourceInterstitialAd::InternalGetReady() const {
  return Mediation().IsInterstitialReady();
}
void IronSourceInterstitialAd::InternalLoad() { Mediation().LoadInterstitial(); }
void IronSourceInterstitialAd::InternalShow() { Mediation().ShowInterstitial(); }

IronSourceRewardedAd::IronSourceRewardedAd(base::Handle<IInterstitialAd> interstitialAd,
                                           ConsentHandle consentService,
                                           AdTrackerHandle analyticsTracker)
    : AbstractRewardedAd(std::move(interstitialAd), std::move(consentService),
                         std::move(analyticsTracker)) {
  // Wraps a handler so that its event is logged first. The parameter pack lets one helper serve
  // events with and without details. The handler is captured by copy because it outlives this
  // call, and the name may stay a view because string literals are passed.
  const auto forward = [this](auto& event, std::string_view name, auto handler) {
    event += {this, [name, handler](const auto&... details) {
                Log::Info("[IronSourceRewardedAd] {0}", name);
                handler(details...);
              }};
  };
  sdk::AdMediation& mediation = Mediation();
  forward(mediation.RewardedAvailable, "OnAdAvailable", [this](auto&) { OnAdLoaded(); });
  forward(mediation.RewardedLoadFailed, "OnAdLoadFailed", [this](auto&) { OnAdLoadFailed(); });
  forward(mediation.RewardedShowFailed, "OnAdShowFailed",
          [this](const std::string& error) { OnAdShowFailed(error); });
  forward(mediation.RewardedOpened, "OnAdOpened", [this] { OnAdOpened(); });
  forward(mediation.RewardedClicked, "OnAdClicked", [this] { OnAdClicked(); });
  forward(mediation.RewardedClosed, "OnAdClosed", [this] { OnAdClosed(); });
  // May come before or after the close; the base class copes with both orders.
  forward(mediation.RewardEarned, "OnAdRewarded", [this] { OnAdRewarded(); });
}

bool IronSourceRewardedAd::InternalGetReady() const {
  return Mediation().IsRewardedVideoAvailable();
}
// A new ad announces itself through RewardedAvailable, so a load request has nothing to start.
void IronSourceRewardedAd::InternalLoad() {
  Log::Info("[IronSourceRewardedAd] InternalLoad - Do nothing (autoloading is used)");
}
void IronSourceRewardedAd::InternalShow() { Mediation().ShowRewardedVideo(); }

// Unlike the full-screen units, the banner subscribes here and not in a constructor, just before
// its first load.
void IronSourceBannerAd::InternalInit() {
  Mediation().BannerLoaded += {this, [this](const sdk::AdInfo&) { OnLoaded(); }};
  Mediation().BannerLoadFailed += {this, [this](const std::string&) { OnLoadFailed(); }};
  Load();
}

// Only starts the request. The outcome arrives in OnLoaded() or OnLoadFailed().
void IronSourceBannerAd::Load() {
  Mediation().LoadBanner(sdk::BannerSize::Smart, sdk::BannerPosition::Bottom);
}

void IronSourceBannerAd::InternalShow() {
  if (_loaded) {
    Mediation().DisplayBanner();
  } else {
    // Nothing appears yet: OnLoaded() displays the banner if it is still meant to be showing by
    // then.
    Load();
  }
}

void IronSourceBannerAd::InternalHide() { Mediation().HideBanner(); }

void IronSourceBannerAd::OnLoaded() {
  _loaded = true;
  if (_analyticsTracker) _analyticsTracker->TrackBannerAdLoaded();
  // Asked at arrival, so a banner hidden during the load stays off the screen and waits for the
  // next InternalShow().
  if (IsShowing()) Mediation().DisplayBanner();
}

void IronSourceBannerAd::OnLoadFailed() {
  // Cleared so that a show during the wait asks for a new load instead of displaying a banner that
  // is not there.
  _loaded = false;
  _tasks.Start(LoadLater());
}

base::Routine IronSourceBannerAd::LoadLater() {
  // Real time, because full-screen ads set game time to zero and the wait should go on regardless.
  co_await base::RealTime(kBannerRetryDelay);
  // A show may have loaded the banner meanwhile. If a load fails at 0 s and a show brings one in
  // at 3 s, the retry at 5 s does nothing.
  if (!_loaded) Load();
}

void IronSourceAdQualityService::Init(std::string_view appKey) {
  // Stored before the start, so that the failure handler has it even if it is called from within
  // Initialize().
  _appKey = appKey;
  base::Provided<sdk::AdQuality>().Initialize(
      appKey, {.initSucceeded = {this, &IronSourceAdQualityService::adQualitySdkInitSuccess},
               .initFailed = {this, &IronSourceAdQualityService::adQualitySdkInitFailed}});
}

void IronSourceAdQualityService::adQualitySdkInitSuccess() {
  Log::Info("[IronSourceAdQualityService] adQualitySdkInitSuccess");
}

void IronSourceAdQualityService::adQualitySdkInitFailed(const std::string& error,
                                                        const std::string& errorMessage) {
  // A complaint about the key may well quote it.
  Log::Info("[IronSourceAdQualityService] adQualitySdkInitFailed {0} message: {1}", error,
            _appKey.empty() ? errorMessage : base::ReplaceAll(errorMessage, _appKey, base::kMask));
}

}  // namespace Tavro::Framework

// Passes the key straight on and keeps no copy.
void AppLovinWrapper::SetSdkKey(std::string_view sdkKey) {
  base::Provided<sdk::AdNetwork>().SetSdkKey(sdkKey);
}

void AppLovinWrapper::SetCreativeDebuggerEnabled(bool enabled) {
  base::Provided<sdk::AdNetwork>().SetCreativeDebuggerEnabled(enabled);
}
