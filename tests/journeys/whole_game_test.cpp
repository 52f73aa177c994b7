// A new player goes through the tutorial, through every level of the content and on into the
// reused pictures. At the end the device, the server and the reports agree on what was played.
#include <gmock/gmock.h>

#include "base/value.h"
#include "engine/storage/settings.h"
#include "game/foundation/game_state.h"
#include "game/foundation/settings_keys.h"
#include "game/play/level_loader.h"
#include "tests/journeys/journey.h"
#include "tests/support/sdk/test_services.h"

namespace {

using engine::Settings;
using journeys::Play;
using support::TestApp;
using support::TestContent;

// The medals that the player's way through level `level` (from 0) leaves.
Play WayThrough(int level) { return {.misses = level % 3 == 1 ? 1 : 0, .hint = level % 4 == 2}; }

bool IsMilestone(int value) {
  for (const int milestone : {1, 10, 12, 25, 50, 100, 250, 500, 1000, 2500}) {
    if (value == milestone) return true;
  }
  return false;
}

bool IsRatingLevel(int visual) { return visual >= 15 && (visual - 15) % 35 == 0; }

std::vector<LevelState> ServerProgress(TestApp& app) {
  const base::Value text = app.Hosts().Attribute(1, "levelsData");
  const auto* compressed = text.If<std::string>();
  if (!compressed) return {};
  return GameState::Parse(GameState::Decompress(*compressed)).value_or(std::vector<LevelState>{});
}

// Short, on a small content so that the reused pictures come soon. With LOOKALIKE_LENGTH set,
// that many levels of the build's content.
TEST(WholeGame, EndsWithTheDeviceTheServerAndTheReportsInStep) {
  const int levels = journeys::JourneyLength(0);
  const bool small = levels == 0;
  std::optional<TestContent> content;
  if (small) content.emplace(20);
  const int count = small ? 20 : 120;
  const int played = small ? 27 : levels;
  TestApp app{{.content = small ? content->Path() : TestApp::ContentFolder()}};

  int ratings = 0;
  std::vector<int> expectedRatings;
  for (int level = 0; level < played; ++level) {
    SCOPED_TRACE(fmt::format("Level {0}", level + 1));
    journeys::WinLevel(app, WayThrough(level));
    // A milestone is reported once, when it is reached; the start of the second level is reported
    // under the same kind of name. The reports are looked at while they are new, since their
    // file is rotated on a long journey.
    const int reached = level + 2;
    EXPECT_EQ(support::Events("app_analytics", fmt::format("LVL{0}", reached)).size(),
              IsMilestone(reached) ? 1U : 0U)
        << "LVL" << reached;
    if (level == 1) EXPECT_EQ(support::Events("app_analytics", "LVL2").size(), 1U);
    // The prompt shows once in a run of the app.
    if (IsRatingLevel(level + 1) && expectedRatings.empty()) expectedRatings.push_back(level + 1);
    if (journeys::DismissRating(app)) ++ratings;
    if (level + 1 < played) app.Player().Next();
  }
  EXPECT_EQ(ratings, static_cast<int>(expectedRatings.size()));

  const LevelLoader& loader = LevelLoader::Instance();
  EXPECT_EQ(loader.VisualLevel(), played);
  EXPECT_EQ(loader.InternalLevel(), played);
  EXPECT_EQ(loader.levelCount(), count);
  EXPECT_EQ(Settings::GetInt(Keys::kCurrentLevel), played);
  EXPECT_EQ(Settings::GetInt(Keys::kTrueCurrentLevel), played);
  EXPECT_EQ(Settings::GetInt(Keys::kTutorial), 1);

  // Every level is finished once, with the medals of the way it was played; the tutorial's hint
  // costs the first level its hint medal.
  std::vector<LevelState> expected;
  for (int level = 0; level < played; ++level) {
    const Play play = WayThrough(level);
    expected.push_back({.ind = level,
                        .c = 1,
                        .m1 = play.misses == 0 ? 1 : 0,
                        .m2 = play.hint || level == 0 ? 0 : 1});
  }
  EXPECT_EQ(GameState::Instance().LevelStates, expected);

  // Past the content the pictures are reused, and never the first eleven.
  if (played > count) {
    EXPECT_GE(loader.GetImageByLevel(count), 11);
    EXPECT_LT(loader.GetImageByLevel(played - 1), count);
  }

  ASSERT_TRUE(app.RunUntilPeer(
      [&] { return app.Hosts().Attribute(1, "trueLevel") == base::Value(played + 1); }));
  EXPECT_EQ(app.Hosts().Attribute(1, "currentLevel"), base::Value(played + 1));
  EXPECT_TRUE(app.RunUntilPeer([&] { return ServerProgress(app) == expected; }));

  // The next start opens the menu on the next level, and past 25 finished played it offers the
  // social login once; declined, it does not come back.
  app.Restart();
  const bool offered = app.RunUntil([&] { return app.Shows("SocialOfferPopup/Decline"); }, 5s);
  EXPECT_EQ(offered, played >= 25);
  if (offered) app.Tap("SocialOfferPopup/Decline");
  ASSERT_TRUE(app.WaitForMenu());
  EXPECT_NE(app.TextOf("Menu/Start").find(std::to_string(played + 1)), std::string::npos)
      << app.TextOf("Menu/Start");
  if (offered) {
    app.Restart();
    ASSERT_TRUE(app.WaitForMenu());
    EXPECT_FALSE(app.RunUntil([&] { return app.Shows("SocialOfferPopup"); }, 3s));
  }
}

}  // namespace
