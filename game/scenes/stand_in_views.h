// The screens of the local stand-ins for outside services: the test login, and what is shown in
// place of an ad. Main thread.
#pragma once

#include "game/foundation/prelude.h"
#include "sdk/stand_in_views.h"

class StandInViews final : public sdk::StandInViews {
 public:
  void ShowLogin(std::span<const sdk::TestProfile> profiles, LoginAnswer answer) override;
  void ShowAd(std::shared_ptr<sdk::PlaceholderAd> ad) override;
  void SetBannerVisible(bool visible) override;

 private:
  Handle<Object> _banner;
};
