// Which level is played next, and which pictures a level past the end of the content gets.
#include <fmt/core.h>
#include <gmock/gmock.h>

#include "base/json.h"
#include "engine/storage/settings.h"
#include "game/foundation/event_controller.h"
#include "game/foundation/game_state.h"
#include "game/foundation/network.h"
#include "game/foundation/settings_keys.h"
#include "game/play/level_loader.h"
#include "game/play/levels_list_controller.h"
#include "tests/support/game/test_app.h"

namespace {

using support::TestApp;

// Checks which level and picture the game chooses as the level count, the saved states and the
// current level change. The tests act on the LevelLoader singleton inside a running TestApp,
// announce counts through CountLevels, and read the outcome from the loader, the log and the menu.
// Level indexes start at zero, while the menu button and the LoadData lines show the index plus
// one.
LevelLoader& Loader() { return LevelLoader::Instance(); }

// Sends the event directly instead of waiting for the content host. The loader has taken the new
// count by the time Invoke returns.
void CountLevels(int count) { EventController::Invoke(EventMessage::OnLevelCountUpdated, count); }

TEST(LevelOrder, PicturesAreUsedAgainPastTheEndOfTheContent) {
  TestApp app{{.level = 1}};
  ASSERT_TRUE(app.WaitForMenu());
  // Below the count a level has its own picture. Past it the index is ((level - count) ^ 17) + 11:
  // for 101 of 100 that is 16 + 11 = 27, for 132 it is 49 + 11 = 60. A result beyond the content
  // is held to the last picture, so 12 of 12 gives 11 instead of 28.
  const struct {
    int count;
    int level;
    int picture;
  } cases[] = {
      {100, 0, 0},    {100, 99, 99},  {100, 100, 28}, {100, 101, 27}, {100, 102, 30},
      {100, 103, 29}, {100, 116, 12}, {100, 117, 11}, {100, 132, 60}, {12, 12, 11},
      {12, 40, 11},   {10, 10, 9},    {10, 11, 9},    {10, 5000, 9},  {1, 7, 0},
  };
  for (const auto& [count, level, picture] : cases) {
    CountLevels(count);
    ASSERT_EQ(Loader().levelCount(), count);
    EXPECT_EQ(Loader().GetImageByLevel(level), picture) << count << " " << level;
  }
  EXPECT_EQ(LevelLoader::GenerateLevelIndex(11, 100), 11);
  // Plus and minus bind tighter than ^, so this reads 2 ^ 28 = 30, the same number as (2 ^ 17) +
  // 11. GenerateLevelIndex itself does not hold the result within the count of 10.
  EXPECT_EQ(LevelLoader::GenerateLevelIndex(12, 10), 12 - 10 ^ 17 + 11);
  EXPECT_EQ(LevelLoader::GenerateLevelIndex(117, 100), 11);
}

TEST(LevelOrder, ANewPlayerStartsAtTheFirstLevel) {
  TestApp app;
  app.Player().StartLevel();
  EXPECT_EQ(Loader().VisualLevel(), 0);
  EXPECT_EQ(Loader().InternalLevel(), 0);
  EXPECT_EQ(Loader().levelCount(), 120) << "as the content host counts them";
  EXPECT_EQ(app.TextOf("Header/LevelLabel").find('1') != std::string::npos, true);
}

TEST(LevelOrder, StartUpPreloadsTheSavedLevelThenGoesToTheFirstUnfinished) {
  TestApp app{{.level = 5}};
  ASSERT_TRUE(app.WaitForMenu());
  // The saved true level, 7, now differs from the visual level, 5. Preloading follows the first,
  // with levels 8 to 10; the menu then moves to index 5, the first unfinished, and offers level 6.
  engine::Settings::SetInt(Keys::kTrueCurrentLevel, 7);
  app.Restart();
  ASSERT_TRUE(app.WaitForMenu());
  EXPECT_TRUE(app.log.Has("post VisualLevel = 5 InternalLevel = 7"));
  for (const char* line : {"LoadData 8", "LoadData 9", "LoadData 10"}) {
    EXPECT_TRUE(app.log.Has(line)) << line;
  }
  EXPECT_EQ(Loader().InternalLevel(), 5);
  EXPECT_NE(app.TextOf("Menu/Start").find('6'), std::string::npos);
}

TEST(LevelOrder, TheNextUnfinishedLevelWrapsAtTheEndOfTheOpenLevels) {
  TestApp app{{.level = 3}};
  ASSERT_TRUE(app.WaitForMenu());
  // A reference to the game's live list, so each change below is seen by the loader at once.
  auto& states = GameState::Instance().LevelStates;
  states.push_back({.ind = 5, .c = 1});
  states.push_back({.ind = 6, .c = 0});

  // From index 4 the next one, 5, is won, so the search passes over it to 6.
  Loader().SetInternalLevel(4);
  EXPECT_EQ(Loader().GetNextNonCompletedLevel(), 6);
  // With the visual level at 3, index 3 + 19 = 22 is the last open one. The search wraps from
  // there to 3, as 0 to 2 are won.
  Loader().SetInternalLevel(3 + 19);
  EXPECT_EQ(Loader().GetNextNonCompletedLevel(), 3);
  CountLevels(100);
  states.push_back({.ind = 99, .c = 1});
  // Nothing left after it: the first unfinished level, not the first one, which is won.
  Loader().SetInternalLevel(98);
  EXPECT_EQ(Loader().GetNextNonCompletedLevel(), 3);

  // With the whole content finished, the player goes on past it, not back to the first level.
  states.clear();
  // Runs to 100 inclusive, one past the last index of a content of 100 levels, so the first
  // unfinished index is 101.
  for (int level = 0; level <= 100; ++level) states.push_back({.ind = level, .c = 1});
  EXPECT_EQ(Loader().GetFirstNonCompletedLevel(), 101);
  Loader().SetInternalLevel(100);
  EXPECT_EQ(Loader().GetNextNonCompletedLevel(), 101);
  Loader().SetInternalLevel(3 + 19);
  EXPECT_EQ(Loader().GetNextNonCompletedLevel(), 101);
}

// The player, at level 3 with two levels won, keeps the progress of another device.
TEST(LevelOrder, AKeptProgressIsPlayedOnFromItsFirstUnfinishedLevel) {
  TestApp app{{.level = 2}};
  ASSERT_TRUE(app.WaitForMenu());
  // First more progress than the player has, then less: the kept progress replaces the current one
  // even when that means going back.
  for (const int won : {7, 1}) {
    base::List states;
    for (int level = 0; level < won; ++level) {
      states.Add(base::Map{{"ind", level}, {"c", 1}, {"m1", 1}, {"m2", 1}});
    }
    Network::Instance().ResolveUserDataConflictCallback(won, base::ToJson(states));
    EXPECT_EQ(Loader().InternalLevel(), won);
    EXPECT_EQ(engine::Settings::GetInt(Keys::kTrueCurrentLevel), won);
    ASSERT_TRUE(app.WaitForMenu());
    EXPECT_THAT(app.TextOf("Menu/Start"), testing::EndsWith(fmt::format(" {0}", won + 1)));
  }
}

TEST(LevelOrder, ALargerCountBringsALevelPastTheEndBack) {
  TestApp app{{.level = 2}};
  ASSERT_TRUE(app.WaitForMenu());
  CountLevels(100);
  // Index 120 lies past a content of 100 levels, where pictures are used again. When the count
  // grows to 130 the player returns to index 100, the first of the newly added levels; the log
  // names the old count.
  Loader().SetInternalLevel(120);
  app.log.Clear();
  CountLevels(130);
  EXPECT_EQ(Loader().InternalLevel(), 100);
  EXPECT_TRUE(app.log.Has("Изменилось levelCount = 100"));
  EXPECT_TRUE(app.log.Has("Установлене новый индекс = 100"));
  EXPECT_THAT(app.TextOf("Menu/Start"), testing::EndsWith(" 101"));
  EXPECT_EQ(LevelsListController::Instance()->Cells.size(), 130u);
  app.Advance(1s);
  for (const char* line : {"LoadData 101", "LoadData 102", "LoadData 103"}) {
    EXPECT_TRUE(app.log.Has(line)) << line;
  }

  // A smaller count does not move the player, although index 100 is now past the end; the list
  // does shrink.
  CountLevels(90);
  EXPECT_EQ(Loader().levelCount(), 90);
  EXPECT_EQ(Loader().InternalLevel(), 100);
  EXPECT_EQ(LevelsListController::Instance()->Cells.size(), 90u);
}

}  // namespace
