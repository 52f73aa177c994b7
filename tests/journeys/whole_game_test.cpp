// A new player goes through the tutorial, through every level of the content and on into the
// reused pictures. At the end the device, the server and the reports agree on what was played.
#include <array>
#include <map>

#include <gmock/gmock.h>

#include "base/files.h"
#include "base/value.h"
#include "engine/storage/settings.h"
#include "game/foundation/game_state.h"
#include "game/foundation/settings_keys.h"
#include "game/play/level_data.h"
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

// The rating prompt is asked for when the win popup has opened on a visual level of 15, 50, 85 ...,
// and it shows once in a run of the app, while no rating is saved; nothing in the remote
// configuration's defaults moves it. A player who wins every level in turn has the visual level
// of the level's number, so the prompt comes over the win popup of level 15, and not again.
std::vector<int> RatingLevels(int played) {
  if (played < 15) return {};
  return {15};
}

// The number in a text such as "Level 21 complete"; -1 unless there is exactly one.
int NumberIn(const std::string& text) {
  std::vector<int> numbers;
  bool inNumber = false;
  for (const char letter : text) {
    const bool digit = letter >= '0' && letter <= '9';
    if (digit && !inNumber) numbers.push_back(0);
    if (digit) numbers.back() = numbers.back() * 10 + (letter - '0');
    inNumber = digit;
  }
  return numbers.size() == 1 ? numbers[0] : -1;
}

// The zones as the content's file `number` has them.
std::vector<std::array<int, 4>> ZonesOfFile(const base::Path& content, int number) {
  const base::Path file = TestApp::LevelFolder(content) / fmt::format("{0}_data.json", number);
  const auto read = LevelData::ReadAside(base::ReadText(file).value_or(""));
  std::vector<std::array<int, 4>> zones;
  if (read) {
    for (const Shape& zone : read->shapes) {
      zones.push_back({zone.x, zone.y, zone.width, zone.height});
    }
  }
  return zones;
}

std::vector<std::array<int, 4>> ZonesOnScreen() {
  std::vector<std::array<int, 4>> zones;
  if (const auto& level = LevelLoader::Instance().GetLevelData()) {
    for (const Shape& zone : level->shapes) {
      zones.push_back({zone.x, zone.y, zone.width, zone.height});
    }
  }
  return zones;
}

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
  const base::Path served = small ? content->Path() : TestApp::ContentFolder();
  TestApp app{{.content = served}};
  // Past the content, the pictures of levels 12 on are played again: by the loader's rule, levels
  // 21 to 27 of the small content take the files of these levels.
  const std::map<int, int> reusedFiles = {{21, 19}, {22, 18}, {23, 20}, {24, 20},
                                          {25, 13}, {26, 12}, {27, 15}};

  std::vector<int> ratedAt;
  int reused = 0;
  for (int level = 0; level < played; ++level) {
    SCOPED_TRACE(fmt::format("Level {0}", level + 1));
    // The level after the first is on screen, taking taps: its number, and for a level past the
    // content, a picture of the content played again.
    if (level > 0) {
      EXPECT_EQ(NumberIn(app.TextOf("LevelLabel")), level + 1) << app.TextOf("LevelLabel");
    }
    if (level >= count) {
      const int file = LevelLoader::Instance().GetImageByLevel(level) + 1;
      if (small) EXPECT_EQ(file, reusedFiles.at(level + 1));
      EXPECT_GE(file, 12);
      EXPECT_LE(file, count);
      EXPECT_EQ(ZonesOnScreen(), ZonesOfFile(served, file)) << "Level file " << file;
      EXPECT_FALSE(ZonesOnScreen().empty());
      ++reused;
    }
    Play play = WayThrough(level);
    play.winPopupShown = [&] {
      EXPECT_EQ(NumberIn(app.TextOf("WinPopup/Level")), level + 1) << app.TextOf("WinPopup/Level");
    };
    journeys::WinLevel(app, play);
    // A milestone is reported once, when it is reached; the start of the second level is reported
    // under the same kind of name. The reports are looked at while they are new, since their
    // file is rotated on a long journey.
    const int reached = level + 2;
    EXPECT_EQ(support::Events("app_analytics", fmt::format("LVL{0}", reached)).size(),
              IsMilestone(reached) ? 1U : 0U)
        << "LVL" << reached;
    if (level == 1) EXPECT_EQ(support::Events("app_analytics", "LVL2").size(), 1U);
    if (journeys::DismissRating(app)) ratedAt.push_back(level + 1);
    if (level + 1 < played) app.Player().Next();
  }
  EXPECT_EQ(ratedAt, RatingLevels(played));
  EXPECT_EQ(reused, std::max(played - count, 0));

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
  EXPECT_EQ(NumberIn(app.TextOf("Menu/Start")), played + 1) << app.TextOf("Menu/Start");
  if (offered) {
    app.Restart();
    ASSERT_TRUE(app.WaitForMenu());
    EXPECT_FALSE(app.RunUntil([&] { return app.Shows("SocialOfferPopup"); }, 3s));
  }
}

}  // namespace
