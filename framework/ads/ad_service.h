// The interfaces through which the game drives ads, and the events that the units publish through
// the EventDispatcher. Main thread, and so are the callbacks.
#pragma once

#include <optional>
#include <string>

#include "base/event.h"
#include "framework/consent/consent_service.h"
#include "framework/events/application_pause_listener.h"
#include "framework/events/event_dispatcher.h"

namespace Tavro::Framework {

// The game's name for the place where an ad is shown, if it gives one.
using AdLocation = std::optional<std::string>;

class IFullscreenAd {
 public:
  virtual ~IFullscreenAd() = default;

  virtual bool IsReady() const = 0;
  // Of the current or the last show.
  virtual const AdLocation& Location() const = 0;
  virtual void Init() = 0;
};

class IInterstitialAd : public virtual IFullscreenAd, public IOnApplicationPauseListener {
 public:
  // Hears true at the close, and false when the show is refused or fails.
  using Callback = base::Delegate<bool>;

  virtual void SetAllowed(bool allowed) = 0;
  virtual void SetShowIntervalSeconds(int seconds) = 0;
  virtual void SetShowOnAppUnpause(bool show) = 0;
  // These two hold for the next resume only.
  virtual void SetResetTimerOnAppUnpaused(bool reset) = 0;
  virtual void SetTriggerOnAppUnpaused(bool trigger) = 0;

  virtual bool Show(AdLocation location, Callback callback) = 0;
  // Starts the interval anew.
  virtual void ResetTimer() = 0;
};

class IRewardedAd : public virtual IFullscreenAd, public IOnApplicationPauseListener {
 public:
  // Hears whether the reward was earned, and its name; nothing, when an accepted show fails.
  using Callback = base::Delegate<bool, const std::string&>;

  virtual bool Show(std::string reward, AdLocation location, Callback callback) = 0;
};

class IBannerAd {
 public:
  virtual ~IBannerAd() = default;

  virtual bool Allowed() const = 0;
  virtual void SetAllowed(bool allowed) = 0;
  // Also hides a banner that is no longer allowed.
  virtual void SetCanChangeState(bool canChange) = 0;
  virtual bool IsShowing() const = 0;

  virtual void Init() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

class IAdService : public IOnApplicationPauseListener {
 public:
  virtual IInterstitialAd& Interstitial() = 0;
  virtual IRewardedAd& Rewarded() = 0;
  virtual IBannerAd& Banner() = 0;
  virtual Ads::IConsentStatusHolder& Consent() = 0;
  virtual void Initialize() = 0;
};

struct RewardedAdResultEvent final : IEvent {
  RewardedAdResultEvent(bool success, std::string reward)
      : Success(success), Reward(std::move(reward)) {}

  bool Success;
  std::string Reward;
};

struct RewardedAdReadyEvent final : IEvent {};
struct RewardedAdNotAvailableEvent final : IEvent {};
struct InterstitialAdReadyEvent final : IEvent {};
struct BannerShownEvent final : IEvent {};
struct BannerHiddenEvent final : IEvent {};

}  // namespace Tavro::Framework
