// The stand-ins of the outside services show themselves in the game's look: the placeholder of a
// rewarded video, and the banner strip.
#include <gtest/gtest.h>

#include "base/runtime.h"
#include "sdk/ads/ad_mediation.h"
#include "sdk/ads/local_ads.h"
#include "tests/support/game/test_app.h"

namespace {

using namespace std::chrono_literals;
using support::TestApp;

TEST(StandInViews, ARewardedVideoIsALabelledPlaceholderThatPaysWhenWatched) {
  TestApp app{{.level = 4}};
  ASSERT_TRUE(app.WaitForMenu());
  auto& ads = base::Provided<sdk::AdMediation>();
  bool earned = false;
  // Subscribed before the video is shown, so the event cannot be missed whenever it comes.
  ads.RewardEarned += [&earned] { earned = true; };
  app.Advance(sdk::LocalAdMediation::kLoadTime + 1s);
  ads.ShowRewardedVideo();
  app.Advance(1s);
  // Fatal on failure, because the label read and the tap on Close below need the placeholder on
  // screen.
  ASSERT_TRUE(app.Shows("AdPlaceholder"));
  EXPECT_FALSE(app.TextOf("AdPlaceholder/Label").empty());
  app.Screenshot("stand-in-rewarded-video");
  // With the second above, the video has run for 6 s when Close is tapped.
  app.Advance(5s);
  app.Tap("AdPlaceholder/Close");
  // Polls for up to 2 s, so the placeholder need not vanish in the frame of the tap.
  EXPECT_TRUE(app.RunUntil([&] { return !app.Shows("AdPlaceholder"); }, 2s));
  EXPECT_TRUE(earned);
}

TEST(StandInViews, ABannerShowsAStripAndGoesAgain) {
  TestApp app{{.level = 4}};
  ASSERT_TRUE(app.WaitForMenu());
  auto& ads = base::Provided<sdk::AdMediation>();
  ads.LoadBanner(sdk::BannerSize::Smart, sdk::BannerPosition::Bottom);
  // The extra second keeps the display call clear of the exact end of the load.
  app.Advance(sdk::LocalAdMediation::kLoadTime + 1s);
  ads.DisplayBanner();
  app.Advance(1s);
  EXPECT_TRUE(app.Shows("Banner"));
  app.Screenshot("stand-in-banner");
  ads.HideBanner();
  app.Advance(1s);
  // Means something only because the strip was seen above; a banner that never appeared would pass
  // here too.
  EXPECT_FALSE(app.Shows("Banner"));
}

}  // namespace
