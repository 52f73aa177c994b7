// What the ad units share, free of any SDK: the consent gate, loading with back-off, and the stop
// of game time under a full-screen ad. Main thread.
#pragma once

#include <string>
#include <string_view>

#include "base/handle.h"
#include "base/runtime.h"
#include "framework/ads/ad_analytics.h"
#include "framework/ads/ad_service.h"

namespace Tavro::Framework {

// Either may be empty.
using ConsentHandle = base::Handle<Ads::IConsentService>;
using AdTrackerHandle = base::Handle<IAdAnalyticsTracker>;

class AdTimeScaleController {
 public:
  static void Zero();
  static void Restore();
};

class AbstractAd : public base::Trackable {
 protected:
  explicit AbstractAd(ConsentHandle consentService) : _consentService(std::move(consentService)) {}
  ~AbstractAd() = default;

  // Runs the action now, or when a consent status has come.
  void CheckConsentAndRun(base::Delegate<> action);

 private:
  ConsentHandle _consentService;
};

class AbstractFullscreenAd : public AbstractAd, public virtual IFullscreenAd {
 public:
  bool IsReady() const override { return GetReady(); }
  const AdLocation& Location() const override { return _location; }
  bool IsBeingShown() const { return _isBeingShown; }

  void Init() override { Load(); }
  // Takes the place of a retry that is pending.
  virtual void Load();

 protected:
  AbstractFullscreenAd(ConsentHandle consentService, AdTrackerHandle analyticsTracker)
      : AbstractAd(std::move(consentService)), _analyticsTracker(std::move(analyticsTracker)) {}

  // What a unit over an SDK provides. An exception from InternalLoad() is a failed load.
  virtual bool InternalGetReady() const = 0;
  virtual void InternalLoad() = 0;
  virtual void InternalShow() = 0;

  // What it calls on the SDK's events.
  virtual void OnAdLoaded();
  void OnAdLoadFailed();
  virtual void OnAdShowFailed(const std::string& error);

  virtual bool GetReady() const { return InternalGetReady(); }
  virtual void InvokeInternalShow() { InternalShow(); }
  virtual void InvokeInternalLoad();

  // Cancelling or dropping the timer calls the action off.
  static base::Timer DelayedInvoke(int millisecondsDelay, base::Job action);

  // Clears IsBeingShown() and lets game time run again.
  void EndShow();
  void TrackStart(AdFormat format) const;
  void TrackFinish(AdFormat format, bool success, bool clicked, std::string error,
                   const AdLocation& location) const;

  bool _isBeingShown = false;
  AdLocation _location;
  const AdTrackerHandle _analyticsTracker;

 private:
  static constexpr int kBaseRetryDelay = 1000;
  static constexpr int kMaxRetryDelay = 8000;

  void LogStep(std::string_view step) const;

  int _retryDelayMilliseconds = kBaseRetryDelay;
  base::Timer _retryCancellation;
};

}  // namespace Tavro::Framework
