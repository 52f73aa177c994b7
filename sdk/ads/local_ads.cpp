/*
 * Plays an ad mediation on timers: calls are journaled, and a load ends after kLoadTime in the
 * unit's loaded or failed event. Interstitials and rewarded videos are shown by the Play routine,
 * which shares a Placeholder with StandInViews and waits for its close. One flag, _playing, keeps
 * the two kinds from overlapping; banners do not use it and are simply made visible or hidden.
 * Init must enable a unit before its load can succeed.
 */
#include "sdk/ads/local_ads.h"

#include <algorithm>

#include "base/json.h"
#include "base/text.h"
#include "base/waits.h"
#include "engine/scene/application.h"
#include "sdk/journal.h"
#include "sdk/stand_in_views.h"

namespace sdk {
namespace {

using engine::Announce;

constexpr Journal kMediation("ad_mediation");
constexpr Journal kQuality("ad_quality");
constexpr Journal kNetwork("ad_network");

// Not zero, since an impression without revenue is not reported.
constexpr double kRevenue = 0.001;

}  // namespace

// Shared between Play, which awaits `watched`, and the views, which read the time left and report
// clicks and the close.
class LocalAdMediation::Placeholder final : public PlaceholderAd {
 public:
  Placeholder(LocalAdMediation& mediation, bool rewarded)
      : _mediation(mediation), _rewarded(rewarded) {}

  bool IsRewarded() const override { return _rewarded; }
  base::Duration Length() const override { return kAdLength; }
  base::Duration TimeLeft() const override {
    // Held at zero once the end has passed, because Close tests for exactly zero. A close after 2
    // of the 3 seconds leaves 1 and counts as unwatched; one after 4 gives -1, held at 0, and
    // counts as watched.
    return std::max(_end - base::Now(), base::Duration::zero());
  }

  void Click() override {
    // Interstitials have no click event, and a click after the close is dropped so that none
    // follows the reward or the closed event.
    if (_rewarded && _mediation && !watched.IsDone()) Announce(_mediation->RewardedClicked);
  }
  void Close() override { watched.Set(TimeLeft() == base::Duration::zero()); }

  // Set at the close: whether the ad ran to its end.
  const base::Completion<bool> watched;

 private:
  // A handle and not a reference, since the ad is shared and may outlive the mediation.
  base::Handle<LocalAdMediation> _mediation;
  bool _rewarded;
  base::Duration _end = base::Now() + kAdLength;
};

void LocalAdMediation::SetTrackNetworkState(bool track) {
  kMediation.Record("SetTrackNetworkState", {{"track", track}});
}

void LocalAdMediation::SetConsent(bool granted) {
  kMediation.Record("SetConsent", {{"granted", granted}});
}

void LocalAdMediation::SetMetaData(std::string_view key, std::string_view value) {
  kMediation.Record("SetMetaData", {{"key", key}, {"value", value}});
}

void LocalAdMediation::Init(std::string_view /*appKey*/, const std::vector<AdUnit>& units) {
  base::List names;
  for (const AdUnit kind : units) {
    UnitOf(kind).enabled = true;
    names.Add(UnitOf(kind).name);
  }
  kMediation.Record("Init", {{"appKey", base::kMask}, {"units", names}});
  // Posted, so that Init has finished enabling units before a handler runs.
  base::PostToMain(base::Delegate<>(this, [this] { Announce(InitializationCompleted); }));
  // The caller has no way to ask for a rewarded load, so the first one starts here and Play starts
  // the later ones.
  if (_rewarded.enabled) Load(_rewarded);
}

void LocalAdMediation::OnApplicationPause(bool pause) {
  kMediation.Record("OnApplicationPause", {{"pause", pause}});
}

void LocalAdMediation::SetSegment(std::string_view name) {
  kMediation.Record("SetSegment", {{"name", name}});
}

void LocalAdMediation::LoadInterstitial() {
  kMediation.Record("LoadInterstitial");
  Load(_interstitial);
}

void LocalAdMediation::ShowInterstitial() {
  kMediation.Record("ShowInterstitial");
  _tasks.Start(Play(_interstitial, InterstitialOpened, InterstitialShowFailed, InterstitialClosed));
}

void LocalAdMediation::ShowRewardedVideo() {
  kMediation.Record("ShowRewardedVideo");
  _tasks.Start(Play(_rewarded, RewardedOpened, RewardedShowFailed, RewardedClosed));
}

void LocalAdMediation::LoadBanner(BannerSize size, BannerPosition position) {
  kMediation.Record("LoadBanner",
                    {{"size", size == BannerSize::Smart ? "Smart" : "Standard"},
                     {"position", position == BannerPosition::Top ? "Top" : "Bottom"}});
  Load(_banner);
}

void LocalAdMediation::DisplayBanner() {
  kMediation.Record("DisplayBanner");
  // A display asked for before the banner has loaded is dropped, not remembered; the caller has to
  // ask again after BannerLoaded.
  if (_banner.loaded) SetBannerVisible(true);
}

void LocalAdMediation::HideBanner() {
  kMediation.Record("HideBanner");
  SetBannerVisible(false);
}

LocalAdMediation::Unit& LocalAdMediation::UnitOf(AdUnit kind) {
  if (kind == AdUnit::Interstitial) return _interstitial;
  return kind == AdUnit::RewardedVideo ? _rewarded : _banner;
}

void LocalAdMediation::Load(Unit& unit) {
  // Requests made during a load share its result: loads asked for at 0 and 0.4 seconds raise one
  // event, at 1 second.
  if (unit.loading.IsPending()) return;
  unit.loading = base::Timer::After(kLoadTime, [&unit] {
    // Read when the timer fires, so an Init during the wait still counts.
    unit.loaded = unit.enabled;
    if (unit.loaded) {
      Announce(unit.onLoaded, AdInfo{unit.name});
    } else {
      Announce(unit.onLoadFailed, "The ad unit is not initialized");
    }
  });
}

// The reference parameters must outlive each co_await. They do, as they name members of the
// mediation, whose _tasks holds the routine.
base::Routine LocalAdMediation::Play(Unit& unit, base::Event<>& opened, ErrorEvent& failed,
                                     base::Event<>& closed) {
  // A refused show leaves the unit as it was, so a loaded ad can still be shown later.
  if (_playing || !unit.loaded) {
    Announce(failed, _playing ? "Another ad is showing" : "No ad is loaded");
    co_return;
  }
  _playing = true;
  // The ad is used up before "opened" is announced, so a handler already sees the unit as not
  // ready.
  unit.loaded = false;
  const auto ad = std::make_shared<Placeholder>(*this, &unit == &_rewarded);
  Announce(opened);
  ReportImpression(unit);
  if (StandInViews* views = base::FindSlot<StandInViews>()) {
    views->ShowAd(ad);
  } else {
    // With no views nobody else would close the ad, and the await below would never end.
    co_await base::RealTime(kAdLength);
    ad->Close();
  }
  const bool watched = co_await ad->watched;
  // Cleared before the reward and closed events, so their handlers can start the next show.
  _playing = false;
  if (ad->IsRewarded()) {
    if (watched) Announce(RewardEarned);
    // Rewarded videos reload by themselves; an interstitial waits for LoadInterstitial.
    Load(unit);
  }
  Announce(closed);
}

void LocalAdMediation::ReportImpression(const Unit& unit) {
  Impression impression{.adUnit = unit.name,
                        .adNetwork = "local",
                        .placement = "Default",
                        .country = "ZZ",
                        .revenue = kRevenue};
  impression.allData = base::ToJson(base::Map{{"adUnit", impression.adUnit},
                                              {"adNetwork", impression.adNetwork},
                                              {"placement", impression.placement},
                                              {"country", impression.country},
                                              {"revenue", impression.revenue}});
  Announce(ImpressionDataReady, impression);
}

void LocalAdMediation::SetBannerVisible(bool visible) {
  // Only a change goes further. Two displays in a row report one impression; display, hide,
  // display report two.
  if (std::exchange(_bannerVisible, visible) == visible) return;
  if (StandInViews* views = base::FindSlot<StandInViews>()) views->SetBannerVisible(visible);
  if (visible) ReportImpression(_banner);
}

void LocalAdQuality::Initialize(std::string_view /*appKey*/, Config config) {
  kQuality.Record("Initialize", {{"appKey", base::kMask}});
  base::PostToMain(config.initSucceeded);
}

void LocalAdNetwork::SetSdkKey(std::string_view /*key*/) {
  kNetwork.Record("SetSdkKey", {{"key", base::kMask}});
}

void LocalAdNetwork::SetCreativeDebuggerEnabled(bool enabled) {
  kNetwork.Record("SetCreativeDebuggerEnabled", {{"enabled", enabled}});
}

}  // namespace sdk
