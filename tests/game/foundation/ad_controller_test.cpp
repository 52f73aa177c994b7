// The game's ad set-up: rewarded videos only, a screen laid out for no banner, and the time the
// first ad of each format took.

#include "game/foundation/ad_controller.h"

#include <gmock/gmock.h>

#include "base/convert.h"
#include "base/text.h"
#include "framework/ads/ad_service.h"
#include "game/foundation/analytic_core.h"
#include "game/foundation/iron_source_ad_load_time_analytics.h"
#include "game/foundation/prefs_helper.h"
#include "game/foundation/settings_keys.h"
#include "game/foundation/test_logic.h"
#include "tests/support/engine/test_engine.h"
#include "tests/support/sdk/test_services.h"

namespace {

using namespace engine;
using Tavro::Framework::AdFormat;
using testing::ElementsAre;
using testing::IsEmpty;

// The ad controller exists from the start but the analytics hub doesn't, so a test can look at the
// time before ads are set up and then call Start.
class Ads : public testing::Test {
 protected:
  Ads() {
    Scene::Create("PrefsHelper").Add<PrefsHelper>();
    // The remote values are in place before Init, so that the fetch finds them.
    services.remoteConfig.values = {{"ad_timeout", "45"}};
    TestLogic::Instance().Init();
  }

  void Start() {
    Scene::Create("AnalyticCore").Add<AnalyticCore>();
    ASSERT_TRUE(game.RunUntil([] { return AdController::RewardedVideoIsReady(); }));
  }

  // Watches the ad that is on screen to its end.
  void Watch() {
    ASSERT_TRUE(game.RunUntil([&] { return services.views.ad != nullptr; }));
    game.Advance(services.views.ad->TimeLeft() + 100ms);
    // The pointer is emptied before Close runs, so an ad put on screen during the call wouldn't be
    // lost, and the next Watch can't take this one for its own.
    std::exchange(services.views.ad, nullptr)->Close();
    game.Advance(1s);
  }

  // The engine comes first because the members below need it, and it is destroyed last.
  support::TestEngine game;
  support::TestServices services;
  AdController& controller = Scene::Create("AdController").Add<AdController>();
  std::vector<std::string> heard;
};

TEST_F(Ads, ARewardedVideoReportsItsRewardOnce) {
  // Each delegate carries its own name, so the list also shows that the refused "early" request
  // was not called back.
  const auto note = [this](const char* who) {
    return base::Delegate<bool>([this, who](bool success) {
      heard.push_back(std::string(who) + (success ? " rewarded" : " not rewarded"));
    });
  };
  game.Advance(2s);
  // Nothing is created before the analytics hub.
  EXPECT_EQ(AdController::AdService(), nullptr);
  EXPECT_FALSE(AdController::ShowRewardedVideo(note("early")));

  Start();
  auto* service = AdController::AdService();
  ASSERT_NE(service, nullptr);
  EXPECT_FALSE(service->Banner().Allowed());

  EXPECT_TRUE(AdController::ShowRewardedVideo(note("first")));
  Watch();
  EXPECT_THAT(heard, ElementsAre("first rewarded"));
  EXPECT_EQ(Settings::GetInt(Keys::kRewardAdCount), 1);
}

TEST_F(Ads, TheScreenIsLaidOutForNoBanner) {
  Object& view = Scene::Create("View");
  view.SetAnchors({0, 0}, {1, 1});
  view.SetSizeDelta({5, 5});
  controller.AdjustableViews = {&view};

  // With no ad service yet, hiding the banner leaves the view as it was.
  AdController::HideBanner();
  EXPECT_EQ(view.SizeDelta(), (Vec2{5, 5}));

  Start();
  AdController::HideBanner();
  // Room at the top only: the bottom edge stays where it is anchored.
  EXPECT_EQ(view.SizeDelta(), (Vec2{5, 390}));
}

TEST_F(Ads, TheFirstAdOfEachFormatReportsItsLoadTimeOnce) {
  // This has to exist before Start, or the first ad could load unseen.
  Scene::Create("AdLoadTime").Add<IronSourceAdLoadTimeAnalytics>();
  Start();
  // The video that follows the one watched is not reported again.
  EXPECT_TRUE(AdController::ShowRewardedVideo({}));
  Watch();
  // The second video must have loaded, or a single report would prove nothing.
  ASSERT_TRUE(game.RunUntil([] { return AdController::RewardedVideoIsReady(); }));

  std::vector<std::string> reported;
  for (const base::Map& event : support::Events("metrics", "Ad available")) {
    // Ads of other formats may become available too, so the list keeps one type. Its single "0"
    // stands for one report, made in session 0.
    if (event["type"] == "rewarded_video") reported.push_back(base::ToText(event["session"]));
  }
  EXPECT_THAT(reported, ElementsAre("0"));
  std::vector<base::Value> timed;
  for (const base::Map& call : support::Calls("attribution", "TrackEvent")) {
    if (call["event"] == "ad_load_time") timed.push_back(call["parameters"]);
  }
  ASSERT_FALSE(timed.empty());
  EXPECT_EQ(base::ToText(base::Convert<base::Map>(timed[0])["session"]), "0");

  // Case doesn't count, and a name that holds both words is a rewarded one. A name with neither,
  // such as "native", falls to Banner.
  for (const auto& [unit, format] :
       {std::pair{"Rewarded_Interstitial", AdFormat::Rewarded},
        std::pair{"INTERSTITIAL", AdFormat::Interstitial}, std::pair{"native", AdFormat::Banner}}) {
    EXPECT_EQ(IronSourceAdLoadTimeAnalytics::GetAdFormat(unit), format) << unit;
  }
}

}  // namespace
