// What the local stand-ins put on the screen. The game draws it and hands it over with
// base::Provide<StandInViews>(); without that, a login fails and an ad closes by itself. Main
// thread. The game's time stands still under the login dialog and under an ad.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/event.h"

namespace sdk {

// Someone to log in as in the local test login.
struct TestProfile {
  std::string_view id;
  std::string_view firstName;
  std::string_view lastName;
};

// A full-screen ad that is being shown.
class PlaceholderAd {
 public:
  virtual ~PlaceholderAd() = default;

  virtual bool IsRewarded() const = 0;
  virtual base::Duration Length() const = 0;
  // In real time. Closing a rewarded ad before this reaches zero forfeits the reward.
  virtual base::Duration TimeLeft() const = 0;

  // These do nothing once the ad is closed.
  virtual void Click() = 0;
  virtual void Close() = 0;
};

class StandInViews {
 public:
  // With the id of the chosen profile, or nothing when the player cancels.
  using LoginAnswer = base::Delegate<std::optional<std::string>>;

  virtual ~StandInViews() = default;

  // The view answers once, and removes itself.
  virtual void ShowLogin(std::span<const TestProfile> profiles, LoginAnswer answer) = 0;
  // The view closes the ad, and removes itself.
  virtual void ShowAd(std::shared_ptr<PlaceholderAd> ad) = 0;
  virtual void SetBannerVisible(bool visible) = 0;
};

}  // namespace sdk
