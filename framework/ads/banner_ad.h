// The banner: hidden or showing, with a show that waits for consent. Main thread.
#pragma once

#include "framework/ads/abstract_ad.h"

namespace Tavro::Framework {

class AbstractBaseBannerAd : public AbstractAd, public IBannerAd {
 public:
  explicit AbstractBaseBannerAd(ConsentHandle consentService)
      : AbstractAd(std::move(consentService)) {}

  bool Allowed() const override { return _allowed; }
  // Switching it off leaves a showing banner up until the next Refresh().
  void SetAllowed(bool allowed) override;
  bool CanChangeState() const { return _canChangeState; }
  void SetCanChangeState(bool canChange) override;
  bool IsShowing() const override { return _isShowing; }
  virtual bool VisibleByContext() const { return false; }

  // Hands the state that the game has chosen so far to the SDK.
  void Init() override;
  void Show() override;
  void Hide() override;
  virtual void Refresh();
  virtual void Load() {}

 protected:
  virtual void InternalInit() = 0;
  virtual void InternalShow() = 0;
  virtual void InternalHide() = 0;

  virtual void InvokeInternalInit() { InternalInit(); }
  virtual void InvokeInternalShow() { InternalShow(); }
  virtual void InvokeInternalHide() { InternalHide(); }
  virtual void InvokeLoad() { Load(); }

 private:
  void DoShow();

  bool _allowed = true;
  bool _canChangeState = true;
  bool _isShowing = false;
  // Tells a show that waited for consent whether the banner was hidden meanwhile.
  unsigned _hides = 0;
};

class AbstractBannerAd : public AbstractBaseBannerAd {
 public:
  AbstractBannerAd(ConsentHandle consentService, AdTrackerHandle analyticsTracker)
      : AbstractBaseBannerAd(std::move(consentService)),
        _analyticsTracker(std::move(analyticsTracker)) {}

 protected:
  const AdTrackerHandle _analyticsTracker;
};

namespace Ads::Null {

// Keeps the state and draws nothing.
class NullBannerAd final : public AbstractBannerAd {
 public:
  NullBannerAd() : AbstractBannerAd(nullptr, nullptr) {}

 private:
  void InternalInit() override {}
  void InternalShow() override {}
  void InternalHide() override {}
};

}  // namespace Ads::Null
}  // namespace Tavro::Framework
