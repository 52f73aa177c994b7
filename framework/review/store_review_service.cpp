/*
 * Decides whether the player sees the star popup or goes straight to the store's review, and runs
 * that review as a background routine. The popup reports back through SetRating() and, for a good
 * rating, ShowNativeReviewDialog(). Failures of the store's review are only logged.
 */
#include "framework/review/store_review_service.h"

#include "base/log.h"
#include "base/waits.h"
#include "engine/storage/settings.h"
#include "framework/review/store_review_popup.h"
#include "sdk/review/review.h"

namespace Tavro::Framework {
namespace {

using base::Log;
using Operation = std::shared_ptr<const sdk::Review::Operation>;

constexpr std::chrono::milliseconds kPollInterval{100};

// An operation that is already done costs no wait. The coroutine keeps the operation alive by its
// own pointer but only views `name`, which must outlast the waits, as the literals passed here do.
base::Task<bool> Succeeds(Operation operation, std::string_view name) {
  while (!base::Require(operation, name).isDone) co_await base::RealTime(kPollInterval);
  if (operation->error == sdk::ReviewError::NoError) co_return true;
  Log::Error("[StoreReviewService] ShowGooglePlayReviewDialog {0} failed: {1}", name,
             NameOf(operation->error));
  co_return false;
}

}  // namespace

void StoreReviewService::ShowReviewDialog(bool showIntermediatePopup) {
  // A saved 4 or 5 ends the request here, while a 3 lets the popup ask again. Without the popup
  // the rating is not looked at.
  if (showIntermediatePopup && Rating() >= kGoodRating) return;
  if (_analyticsTracker) _analyticsTracker->TrackStoreReview();
  if (!showIntermediatePopup || !StoreReviewPopup::Show(this)) ShowNativeReviewDialog();
}

void StoreReviewService::ShowNativeReviewDialog() {
  // Coming back from the store's sheet must not bring up an ad.
  if (_adService) _adService->Interstitial().SetTriggerOnAppUnpaused(false);
  base::Spawn(ShowGooglePlayReviewDialog());
}

base::Routine StoreReviewService::ShowGooglePlayReviewDialog() {
  Log::Info("[StoreReviewService] ShowGooglePlayReviewDialog");
  sdk::Review& reviewManager = base::Provided<sdk::Review>();
  const Operation request = reviewManager.RequestReviewFlow();
  if (co_await Succeeds(request, "RequestReviewFlow")) {
    // The launch needs the review info that only a successful request delivers.
    co_await Succeeds(reviewManager.LaunchReviewFlow(request->reviewInfo), "LaunchReviewFlow");
  }
}

int StoreReviewService::Rating() const { return engine::Settings::GetInt(PREFS_RATING); }
void StoreReviewService::SetRating(int rating) { engine::Settings::SetInt(PREFS_RATING, rating); }

}  // namespace Tavro::Framework
