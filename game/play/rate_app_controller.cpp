/*
 * Shows the review dialog unless a shared flag says it was shown, then reports it to analytics and
 * sets the interstitial's timer to reset when the app is unpaused.
 */
#include "game/play/rate_app_controller.h"

#include "framework/review/store_review_service.h"
#include "game/foundation/ad_controller.h"
#include "game/foundation/analytic_core.h"

namespace {

struct Rating {
  bool shown = false;
  Tavro::Framework::StoreReviewService service{nullptr, nullptr};
};

}  // namespace

bool RateAppController::RateAppShown() { return base::Slot<Rating>().shown; }

void RateAppController::SetRateAppShown(bool shown) { base::Slot<Rating>().shown = shown; }

void RateAppController::ShowRateAppDialog() {
  if (RateAppShown()) return;
  // Set before the dialog opens, so another call made meanwhile returns at once.
  SetRateAppShown(true);
  Log::Info("[RateAppDialogController] ShowRateAppDialog");
  base::Slot<Rating>().service.ShowReviewDialog(/*showIntermediatePopup=*/true);
  AnalyticCore::Instance()->CastRateUs("Shown");
  if (auto* ads = AdController::AdService()) {
    ads->Interstitial().SetResetTimerOnAppUnpaused(true);
  }
}
