// The ad mediation and its two companions. Main thread, and so are their events and callbacks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/event.h"

namespace sdk {

enum class AdUnit { Interstitial, RewardedVideo, Banner };
enum class BannerSize { Standard, Smart };
enum class BannerPosition { Top, Bottom };

struct AdInfo {
  // Holds "interstitial", "rewarded" or "banner", in any letter case.
  std::string adUnit;
};

struct Impression {
  std::string adUnit;
  std::string adNetwork;
  std::string placement;
  std::string country;
  std::optional<double> revenue;
  std::string allData;
};

class AdMediation {
 public:
  using InfoEvent = base::Event<const AdInfo&>;
  using ErrorEvent = base::Event<const std::string&>;

  virtual ~AdMediation() = default;

  virtual void SetTrackNetworkState(bool track) = 0;
  virtual void SetConsent(bool granted) = 0;
  virtual void SetMetaData(std::string_view key, std::string_view value) = 0;
  virtual void Init(std::string_view appKey, const std::vector<AdUnit>& units) = 0;
  virtual void OnApplicationPause(bool pause) = 0;
  virtual void SetSegment(std::string_view name) = 0;

  virtual bool IsInterstitialReady() const = 0;
  virtual void LoadInterstitial() = 0;
  virtual void ShowInterstitial() = 0;

  // Rewarded videos load by themselves.
  virtual bool IsRewardedVideoAvailable() const = 0;
  virtual void ShowRewardedVideo() = 0;

  virtual void LoadBanner(BannerSize size, BannerPosition position) = 0;
  virtual void DisplayBanner() = 0;
  virtual void HideBanner() = 0;

  base::Event<> InitializationCompleted;
  base::Event<const Impression&> ImpressionDataReady;
  base::Event<const std::string&> SegmentReceived;

  InfoEvent InterstitialReady;
  ErrorEvent InterstitialLoadFailed;
  base::Event<> InterstitialOpened;
  ErrorEvent InterstitialShowFailed;
  base::Event<> InterstitialClosed;

  // "Available" follows a load of the mediation's own accord, "ready" one that was asked for.
  InfoEvent RewardedAvailable;
  InfoEvent RewardedReady;
  ErrorEvent RewardedLoadFailed;
  base::Event<> RewardedOpened;
  ErrorEvent RewardedShowFailed;
  base::Event<> RewardedClicked;
  base::Event<> RewardEarned;
  base::Event<> RewardedClosed;

  InfoEvent BannerLoaded;
  ErrorEvent BannerLoadFailed;
};

// Watches the quality of the ads that the mediation shows.
class AdQuality {
 public:
  struct Config {
    base::Delegate<> initSucceeded;
    // The error's name and its message.
    base::Delegate<const std::string&, const std::string&> initFailed;
  };

  virtual ~AdQuality() = default;

  virtual void Initialize(std::string_view appKey, Config config) = 0;
};

// The plug-in of the one mediated network that has a key of its own.
class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  virtual void SetSdkKey(std::string_view key) = 0;
  virtual void SetCreativeDebuggerEnabled(bool enabled) = 0;
};

}  // namespace sdk
