// Ads that need no network: each loads in a moment and is shown as a labelled placeholder through
// StandInViews. Main thread.
#pragma once

#include <memory>
#include <vector>

#include "base/runtime.h"
#include "base/task.h"
#include "sdk/ads/ad_mediation.h"

namespace sdk {

// A show raises, in this order: opened, the impression, any clicks, the reward if a rewarded ad
// was watched to its end, and closed.
class LocalAdMediation : public AdMediation, public base::Trackable {
 public:
  static constexpr std::chrono::seconds kLoadTime{1};
  static constexpr std::chrono::seconds kAdLength{3};

  void SetTrackNetworkState(bool track) override;
  void SetConsent(bool granted) override;
  void SetMetaData(std::string_view key, std::string_view value) override;
  void Init(std::string_view appKey, const std::vector<AdUnit>& units) override;
  void OnApplicationPause(bool pause) override;
  void SetSegment(std::string_view name) override;

  bool IsInterstitialReady() const override { return _interstitial.loaded; }
  void LoadInterstitial() override;
  void ShowInterstitial() override;

  bool IsRewardedVideoAvailable() const override { return _rewarded.loaded; }
  void ShowRewardedVideo() override;

  void LoadBanner(BannerSize size, BannerPosition position) override;
  void DisplayBanner() override;
  void HideBanner() override;

 private:
  struct Unit {
    const char* name;
    InfoEvent& onLoaded;
    ErrorEvent& onLoadFailed;
    bool enabled = false;
    bool loaded = false;
    base::Timer loading;
  };

  class Placeholder;

  Unit& UnitOf(AdUnit kind);
  void Load(Unit& unit);
  base::Routine Play(Unit& unit, base::Event<>& opened, ErrorEvent& failed, base::Event<>& closed);
  void ReportImpression(const Unit& unit);
  void SetBannerVisible(bool visible);

  Unit _interstitial{"interstitial", InterstitialReady, InterstitialLoadFailed};
  Unit _rewarded{"rewarded_video", RewardedAvailable, RewardedLoadFailed};
  Unit _banner{"banner", BannerLoaded, BannerLoadFailed};
  bool _playing = false;
  bool _bannerVisible = false;
  base::TaskScope _tasks;
};

class LocalAdQuality final : public AdQuality {
 public:
  void Initialize(std::string_view appKey, Config config) override;
};

class LocalAdNetwork final : public AdNetwork {
 public:
  void SetSdkKey(std::string_view key) override;
  void SetCreativeDebuggerEnabled(bool enabled) override;
};

}  // namespace sdk
