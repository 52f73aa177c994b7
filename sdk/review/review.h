// The app store's in-app review. Its operations are polled on the main thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace sdk {

enum class ReviewError { NoError, ErrorRequestingFlow, ErrorLaunchingFlow, PlayStoreNotFound };

inline std::string_view NameOf(ReviewError error) {
  constexpr std::string_view kNames[] = {"NoError", "ErrorRequestingFlow", "ErrorLaunchingFlow",
                                         "PlayStoreNotFound"};
  return kNames[static_cast<int>(error)];
}

class Review {
 public:
  struct Operation {
    bool isDone = false;
    ReviewError error = ReviewError::NoError;
    // What a request gives for the launch.
    std::string reviewInfo;
  };

  virtual ~Review() = default;

  virtual std::shared_ptr<const Operation> RequestReviewFlow() = 0;
  virtual std::shared_ptr<const Operation> LaunchReviewFlow(const std::string& reviewInfo) = 0;
};

}  // namespace sdk
