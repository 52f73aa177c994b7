/*
 * Brings the ad units up in stages and passes on what the mediation reports. Initialize() leads to
 * the consent request, its completion to InitIronSource(), and the SDK's own completion event to
 * the Init() of the units. From then on impressions arrive as events and leave as revenue records.
 * _segmentName links the two event paths: the segment handler stores it, and each revenue record
 * carries its current value.
 */
#include "framework/ads/iron_source_ad_service.h"

#include <algorithm>
#include <limits>

#include "base/log.h"
#include "base/text.h"

namespace Tavro::Framework {
namespace {

using base::Log;

// Must stay in ascending order, as must any boundaries passed to GetSegmentName(), because the
// lookup is a binary search.
constexpr int kDefaultSegments[] = {5, 10, 20, 30, 40, 80, 120, 160};

sdk::AdMediation& Mediation() { return base::Provided<sdk::AdMediation>(); }

// Matches part of the name in any letter case, and the first hit wins: "Rewarded_Interstitial"
// counts as Rewarded.
std::optional<AdFormat> FormatOf(std::string_view adUnit) {
  const std::string name = base::ToLower(adUnit);
  if (base::Contains(name, "rewarded")) return AdFormat::Rewarded;
  if (base::Contains(name, "interstitial")) return AdFormat::Interstitial;
  if (base::Contains(name, "banner")) return AdFormat::Banner;
  return std::nullopt;
}

}  // namespace

// _consentService is built from the member, as the parameter has been moved from by then. This
// relies on _analyticsTracker being declared before it in the class.
IronSourceAdService::IronSourceAdService(IronSourceAdServiceConfig config,
                                         AdTrackerHandle analyticsTracker)
    : _config(std::move(config)),
      _analyticsTracker(std::move(analyticsTracker)),
      _consentService(_analyticsTracker.As<IConsentTracker>()) {
  // The interstitial has to exist first, since either kind of rewarded unit is given a handle to
  // it. It is also declared first, so it is destroyed after the rewarded unit.
  if (_config.InterstitialEnabled) {
    _interstitial = std::make_unique<IronSourceInterstitialAd>(_consentService, _analyticsTracker);
  } else {
    _interstitial = std::make_unique<Ads::Null::NullInterstitialAd>();
  }
  if (_config.RewardedEnabled) {
    _rewarded =
        std::make_unique<IronSourceRewardedAd>(*_interstitial, _consentService, _analyticsTracker);
  } else {
    _rewarded = std::make_unique<Ads::Null::NullRewardedAd>(*_interstitial);
  }
  if (_config.BannerEnabled) {
    _banner = std::make_unique<IronSourceBannerAd>(_consentService, _analyticsTracker);
  } else {
    _banner = std::make_unique<Ads::Null::NullBannerAd>();
  }
}

void IronSourceAdService::Initialize() {
  if (std::exchange(_initializationStarted, true)) return;
  InvokeOnAttReady({this, &IronSourceAdService::RequestConsent});
}

void IronSourceAdService::RequestConsent() {
  _consentService.RequestConsentInformation({this, &IronSourceAdService::InitIronSource});
}

void IronSourceAdService::InitIronSource() {
  sdk::AdMediation& mediation = Mediation();
  // The handlers are attached before Init(), so an event raised during the start is not missed.
  mediation.InitializationCompleted += {this, &IronSourceAdService::OnInitializationCompleted};
  mediation.ImpressionDataReady += {this, &IronSourceAdService::OnImpressionDataReady};
  mediation.SegmentReceived += {this, &IronSourceAdService::OnSegmentReceived};

  mediation.SetTrackNetworkState(true);
  // Reached only once the consent request has called back, so the answer is read after that and
  // passed on before the SDK starts.
  mediation.SetConsent(_consentService.ConsentGranted());
  if (_config.TestSuiteEnabled.value_or(true)) mediation.SetMetaData("is_test_suite", "enable");

  // Follows the same switches as the constructor, so the SDK is asked only for formats that have a
  // real unit here.
  std::vector<sdk::AdUnit> units;
  if (_config.InterstitialEnabled) units.push_back(sdk::AdUnit::Interstitial);
  if (_config.RewardedEnabled) units.push_back(sdk::AdUnit::RewardedVideo);
  if (_config.BannerEnabled) units.push_back(sdk::AdUnit::Banner);
  mediation.Init(_config.AppKey, units);

  _adQualityService.Init(_config.AppKey);
  if (!_config.ApplovinKey.empty()) {
    AppLovinWrapper::SetSdkKey(_config.ApplovinKey);
    AppLovinWrapper::SetCreativeDebuggerEnabled(false);
  }
}

// Null units get the same calls as real ones, so no format needs to be checked here.
void IronSourceAdService::OnInitializationCompleted() {
  if (_analyticsTracker) _analyticsTracker->TrackAdSdkInitialized();
  _interstitial->Init();
  _rewarded->Init();
  _banner->Init();
}

void IronSourceAdService::OnApplicationPause(bool pause) {
  Mediation().OnApplicationPause(pause);
  // May start an interstitial, unless a rewarded show has switched its trigger off. That return
  // then passes without an ad, and the trigger is armed again for the next one.
  _interstitial->OnApplicationPause(pause);
  _rewarded->OnApplicationPause(pause);
}

void IronSourceAdService::OnImpressionDataReady(const sdk::Impression& impression) {
  // An impression without a revenue figure counts as 0 and is dropped before anything is logged or
  // tracked.
  const double revenue = impression.revenue.value_or(0);
  if (revenue == 0) return;
  Log::Info("[IronSourceAdService] OnImpressionDataReady: {0}", impression.adUnit);
  const std::optional<AdFormat> format = FormatOf(impression.adUnit);
  if (!format) {
    Log::Error("[IronSourceAdService] Unknown AdFormat: {0}", impression.adUnit);
    return;
  }
  // Stays empty for a banner, which is not asked for a location.
  AdLocation location;
  if (format == AdFormat::Rewarded) {
    location = _rewarded->Location();
  } else if (format == AdFormat::Interstitial) {
    location = _interstitial->Location();
    // Comes before the record is filled in, because the record reads _segmentName.
    RefreshUserSegment(revenue);
  }

  const AdRevenueAnalyticsEventProperties record{
      .AdPlatform = "IronSource",
      .AdRevenueInfo = {.AdFormat = *format,
                        .AdUnitIdentifier = impression.adUnit,
                        .NetworkName = impression.adNetwork,
                        .Placement = impression.placement,
                        .Revenue = revenue,
                        .CountryCode = impression.country,
                        .Location = std::move(location)}};
  record.CustomProperties().Set("impressionData", impression.allData);
  record.CustomProperties().Set("segment", _segmentName);
  if (_analyticsTracker) _analyticsTracker->TrackAdRevenue(record);
  // The user property goes only to a tracker that also offers this interface.
  if (const auto tracker = _analyticsTracker.As<Analytics::IUserPropertiesAnalyticsTracker>()) {
    tracker->SetUserProperty("ecmp_segment", _segmentName);
  }
}

void IronSourceAdService::OnSegmentReceived(const std::string& name) {
  Log::Info("[IronSourceAdService] OnSegmentReceived: {0}", name);
  _segmentName = name;
}

void IronSourceAdService::RefreshUserSegment(double revenue) {
  const bool due =
      EcpmSegmentation() == EcpmSegmentationStrategy::Always ||
      (EcpmSegmentation() == EcpmSegmentationStrategy::OncePerSession && !_segmentRefreshed);
  // Written as a negated comparison so that NaN is turned away too; it could not be converted to
  // int below.
  if (!due || !(revenue > 0)) return;

  // Capped before the cast, since converting a double beyond the range of int is undefined. The
  // fraction is cut off: 0.0125 gives 12.
  const auto ecpm =
      static_cast<int>(std::min<double>(revenue * 1000, std::numeric_limits<int>::max()));
  const std::string name = GetSegmentName(ecpm, _ecpmSegments);
  Log::Info(
      "[IronSourceAdService] RefreshUserSegment. ecpm = {0}, segmentName = {1}; current segment is "
      "'{2}'",
      ecpm, name, _segmentName.value_or(""));
  // The SDK is told only of a change; an unset name differs from every name.
  if (std::exchange(_segmentName, name) != name) Mediation().SetSegment(name);
  _segmentRefreshed = true;
}

// A boundary belongs to the range above it. With the default list, 3 gives "int5", 5 gives
// "int5x10", 12 gives "int10x20", and 160 or more gives "int160".
std::string IronSourceAdService::GetSegmentName(int value, std::span<const int> boundaries) {
  // Guarantees at least one element, which front() and back() below depend on.
  if (boundaries.empty()) boundaries = kDefaultSegments;
  const auto above = std::ranges::upper_bound(boundaries, value);
  if (above == boundaries.begin()) return fmt::format("int{0}", boundaries.front());
  if (above == boundaries.end()) return fmt::format("int{0}", boundaries.back());
  return fmt::format("int{0}x{1}", *(above - 1), *above);
}

}  // namespace Tavro::Framework
