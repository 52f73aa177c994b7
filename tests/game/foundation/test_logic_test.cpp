// The game's remote flags, and what it derives from them.

#include "game/foundation/test_logic.h"

#include <set>

#include <gmock/gmock.h>

#include "engine/ui/touchable.h"
#include "game/foundation/settings_keys.h"
#include "sdk/deployment.h"
#include "tests/support/engine/test_engine.h"
#include "tests/support/sdk/test_services.h"

namespace {

using testing::ElementsAre;

// Runs TestLogic on a test engine with chosen remote values and checks what its getters derive
// from them. A test sets up services->remoteConfig, then Launch runs Init and steps the game until
// Initialized, and only after that are the flags read. StartServices is apart from the constructor
// because the restart test needs a second set of services over the same engine. It sets the
// content hosts before it makes the services, and emplace destroys any earlier set first.
class Flags : public testing::Test {
 protected:
  Flags() { StartServices(); }

  void StartServices() {
    sdk::Deployment::Current().contentHosts = {"https://one:1", "https://two:2"};
    services.emplace();
  }

  // Applies these remote values, over the built-in ones.
  void Launch(base::Map values) {
    // The map is replaced whole, and before Init, so values of an earlier launch can't mix with
    // these.
    services->remoteConfig.values = std::move(values);
    TestLogic::Instance().Init();
    ASSERT_TRUE(game.RunUntil([] { return TestLogic::Instance().Initialized(); }));
    game.Advance(1s);
  }

  static std::vector<std::string> Urls() {
    // Index 5 lies past both lists of hosts used here; the tests expect the last usable host for
    // it.
    return {TestLogic::GetBaseImageUrl(0), TestLogic::GetBaseImageUrl(1),
            TestLogic::GetBaseImageUrl(5)};
  }

  // Declared before the services, so the engine is made first and destroyed last.
  support::TestEngine game;
  std::optional<support::TestServices> services;
};

TEST_F(Flags, TheBuiltInValuesMakeALiveGameWithZoomAndTheSocialButton) {
  // With a failed fetch and an empty map, what the getters return can come only from the built-in
  // values.
  services->remoteConfig.fetchStatus = sdk::FetchStatus::Failure;
  Launch({});
  EXPECT_FALSE(TestLogic::Instance().InTestMode());
  EXPECT_TRUE(TestLogic::PictureZoom());
  EXPECT_TRUE(TestLogic::StartingImagesLocal());
  EXPECT_TRUE(TestLogic::FbBtState());
  EXPECT_TRUE(TestLogic::GetAmplitudeEnabled());
  EXPECT_TRUE(TestLogic::Instance().GetQuarnConfig().has_value());
  EXPECT_THAT(Urls(), ElementsAre("https://one:1/trux/5-9b/", "https://two:2/trux/5-9b/",
                                  "https://two:2/trux/5-9b/"));
}

TEST_F(Flags, FetchedValuesSetTheTouchAndTheContentHosts) {
  Launch({{"is_live", "false"},
          {"picture_zoom", "false"},
          {"fb_bt_active", "false"},
          {"test_group", "b"},
          {"cdn_images_root", R"({"images_url": ["https://cdn.example/levels", ""]})"}});
  EXPECT_TRUE(TestLogic::Instance().InTestMode());
  EXPECT_FALSE(TestLogic::FbBtState());
  EXPECT_EQ(engine::TouchSettings::Current().swipeLength, 200.0F);
  EXPECT_EQ(engine::TouchSettings::Current().longTapDuration, 1.0F);
  // The empty second URL is passed over, so all three indexes give the one fetched host. It gets a
  // closing slash but not the "trux/5-9b/" path that the deployment's hosts get.
  EXPECT_THAT(Urls(), ElementsAre("https://cdn.example/levels/", "https://cdn.example/levels/",
                                  "https://cdn.example/levels/"));
  ASSERT_TRUE(TestLogic::TestProps());
  EXPECT_EQ((*TestLogic::TestProps())["test_group"], "b");
}

TEST_F(Flags, GarbageValuesGiveTheDefaults) {
  // Wrong in different ways: a word for a flag, an array, text for a number, a number beyond 32
  // bits and JSON that breaks off. The valid use_amplitude and test_group show that one bad value
  // doesn't stop the rest.
  Launch({{"is_live", "maybe"},
          {"abTipAttention", "[1]"},
          {"tip_attention_time", "soon"},
          {"abNewPush", "9999999999999"},
          {"quarn_project", "{not json"},
          {"use_amplitude", "false"},
          {"test_group", "c"},
          {"cdn_images_root", "{\"images_url\": 3"}});
  // "maybe" does not fall back to the built-in value, which is live: a flag that can't be read
  // counts as false, and so the game is in test mode.
  EXPECT_TRUE(TestLogic::Instance().InTestMode());
  EXPECT_FALSE(TestLogic::HintHighlightEnabled());
  EXPECT_EQ(TestLogic::HintHighlightTimeout(), 0);
  EXPECT_EQ(TestLogic::AbNewPush(), 0);
  EXPECT_EQ(TestLogic::GetBaseImageUrl(0), "https://one:1/trux/5-9b/");
  // Applying went on past the broken content hosts.
  EXPECT_FALSE(TestLogic::GetAmplitudeEnabled());
  ASSERT_TRUE(TestLogic::TestProps());
  EXPECT_EQ((*TestLogic::TestProps())["test_group"], "c");
}

TEST_F(Flags, DrawnAndCountedValues) {
  Launch(
      {{"ad_gameplay_time_min", "10"}, {"ad_gameplay_time_max", "20"}, {"abTutorialNoAds", "2"}});
  std::set<int> drawn;
  // The upper bound is exclusive, so 10 to 19 can be drawn. If the ten are equally likely, 200
  // draws miss a given one with a chance of 0.9^200, less than one in a billion.
  for (int i = 0; i < 200; ++i) drawn.insert(TestLogic::GetAdGameplayTimeout());
  EXPECT_EQ(*drawn.begin(), 10);
  EXPECT_EQ(*drawn.rbegin(), 19);
  EXPECT_FALSE(TestLogic::GetNoAdsInTutorialEnabled());

  // Starts are counted before this one; play time goes on in game time only.
  EXPECT_EQ(TestLogic::AppStartedCount(), 0);
  EXPECT_EQ(Settings::GetInt(Keys::kStartsCount), 1);
  // Launch has already let time pass, so play time is compared with this reading and not with
  // zero.
  const int played = TestLogic::InGameTime();
  game.Advance(3s);
  EXPECT_EQ(TestLogic::InGameTime(), played + 3);
  engine::Time::SetScale(0);
  game.Advance(3s);
  EXPECT_EQ(TestLogic::InGameTime(), played + 3);
  engine::Time::SetScale(1);

  // The old services go before the engine restarts, and new ones stand before Init runs again. The
  // counts below are read straight after Init, without waiting for Initialized.
  services.reset();
  game.Restart();
  StartServices();
  TestLogic::Instance().Init();
  EXPECT_EQ(TestLogic::AppStartedCount(), 1);
  EXPECT_EQ(TestLogic::InGameTime(), played + 3);
  // The default of -1 tells a stored 0 from a setting that was never written.
  EXPECT_EQ(Settings::GetInt(Keys::kFirstSessionTrigger, -1), 0);
}

}  // namespace
