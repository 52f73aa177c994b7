// A store review with no store behind it: each step is written to the journal and succeeds at
// once. Main thread.
#pragma once

#include "sdk/journal.h"
#include "sdk/review/review.h"

namespace sdk {

class LocalReview final : public Review {
 public:
  std::shared_ptr<const Operation> RequestReviewFlow() override {
    kJournal.Record("RequestReviewFlow");
    return Done("review-" + std::to_string(++_requests));
  }

  std::shared_ptr<const Operation> LaunchReviewFlow(const std::string& reviewInfo) override {
    kJournal.Record("LaunchReviewFlow", {{"reviewInfo", reviewInfo}});
    return Done({});
  }

 private:
  static constexpr Journal kJournal{"review"};

  static std::shared_ptr<const Operation> Done(std::string reviewInfo) {
    return std::make_shared<Operation>(
        Operation{.isDone = true, .reviewInfo = std::move(reviewInfo)});
  }

  unsigned _requests = 0;
};

}  // namespace sdk
