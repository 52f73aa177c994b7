// Asks the player to rate the app: with the star popup first if that is wanted, and through the
// store's own review. Main thread.
#pragma once

#include <string_view>

#include "base/handle.h"
#include "base/task.h"
#include "framework/ads/ad_service.h"

namespace Tavro::Framework {

class IStoreReviewAnalyticsTracker {
 public:
  virtual ~IStoreReviewAnalyticsTracker() = default;

  virtual void TrackStoreReview() = 0;
};

// It must outlive its popup, which holds it only weakly.
class StoreReviewService final : public base::Trackable {
 public:
  static constexpr std::string_view PREFS_RATING = "StoreReviewService.Rating";
  // From this many stars on, the player is sent to the store and not asked again.
  static constexpr int kGoodRating = 4;

  // Either may be empty.
  StoreReviewService(base::Handle<IAdService> adService,
                     base::Handle<IStoreReviewAnalyticsTracker> analyticsTracker)
      : _adService(std::move(adService)), _analyticsTracker(std::move(analyticsTracker)) {}

  void ShowReviewDialog(bool showIntermediatePopup);
  void ShowNativeReviewDialog();

  // The stars last given in the popup; 0 for none.
  int Rating() const;
  void SetRating(int rating);

 private:
  static base::Routine ShowGooglePlayReviewDialog();

  base::Handle<IAdService> _adService;
  base::Handle<IStoreReviewAnalyticsTracker> _analyticsTracker;
};

}  // namespace Tavro::Framework
