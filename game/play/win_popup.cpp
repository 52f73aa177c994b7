/*
 * Start reads the banner's state once, and later changes have to come through the two public
 * methods. With no ad service the container keeps the edges it was built with.
 */
#include "game/play/win_popup.h"

#include "game/foundation/ad_controller.h"

void WinPopup::OnStart() {
  auto* ads = AdController::AdService();
  if (!ads) return;
  if (ads->Banner().IsShowing()) {
    OnBannerShown();
  } else {
    OnBannerHidden();
  }
}

void WinPopup::OnBannerShown() { AdController::AdjustView(*container, /*bannerShowing=*/true); }

void WinPopup::OnBannerHidden() { AdController::AdjustView(*container, /*bannerShowing=*/false); }
