// What winning a level leaves on the device, on the server and in the reports.
#include <algorithm>

#include <gmock/gmock.h>

#include "base/files.h"
#include "engine/storage/settings.h"
#include "game/foundation/game_state.h"
#include "game/foundation/settings_keys.h"
#include "game/play/level_loader.h"
#include "tests/support/full_disk.h"
#include "tests/support/game/test_app.h"
#include "tests/support/sdk/test_services.h"

namespace {

using engine::Settings;
using support::TestApp;
using testing::ElementsAre;

// Wins levels through TestApp and compares what each win leaves in GameState, the settings, the
// server's attributes, the reports and the cached files. Levels count from 0 in GameState and the
// settings but from 1 in the server's attributes, the event names and the file names: winning
// level 0 stores 1 and sends 2. The tests that restart the app check what reached the disk and not
// what was in memory. States returns a copy, so a later win doesn't change a list already taken.
std::vector<LevelState> States() { return GameState::Instance().LevelStates; }

// A new player who has been shown how to play.
void SkipTutorial(TestApp& app) {
  // Saved before the restart, because the new run reads its settings from the device.
  Settings::SetInt(Keys::kTutorial, 1);
  Settings::Save();
  app.Restart();
}

TEST(LevelCompletion, TheFirstWinRecordsTheLevelEverywhere) {
  TestApp app;
  SkipTutorial(app);
  app.Player().StartLevel().Win();

  // A win without a miss earns both medals.
  EXPECT_THAT(States(), ElementsAre(LevelState{.ind = 0, .c = 1, .m1 = 1, .m2 = 1}));
  EXPECT_EQ(LevelLoader::Instance().VisualLevel(), 1);
  EXPECT_EQ(LevelLoader::Instance().InternalLevel(), 1);
  EXPECT_EQ(Settings::GetInt(Keys::kCurrentLevel), 1);
  EXPECT_EQ(Settings::GetInt(Keys::kTrueCurrentLevel), 1);
  // The server learns of the win later than the device, so the test waits for the first attribute
  // before it reads the second.
  EXPECT_TRUE(
      app.RunUntilPeer([&] { return app.Hosts().Attribute(1, "trueLevel") == base::Value(2); }));
  EXPECT_EQ(app.Hosts().Attribute(1, "currentLevel"), base::Value(2));
  EXPECT_TRUE(app.log.Has("Уровень пройден, записываем данные на сервер"));
  EXPECT_TRUE(support::Events("app_analytics", "LVL1").empty());
  EXPECT_NE(support::JournalText().find("levelBest"), std::string::npos);
}

TEST(LevelCompletion, AReplayKeepsTheVisualLevelAndTakesTheLatestMedals) {
  TestApp app{{.level = 3}};
  ASSERT_TRUE(app.WaitForMenu());
  // Number 2 in the list is index 1. The single miss costs m1 and leaves m2.
  app.Player().PickLevel(2).WaitForLevel().Miss().Win();
  EXPECT_EQ(GameState::Instance().Find(1)->m1, 0);
  EXPECT_EQ(GameState::Instance().Find(1)->m2, 1);
  // The visual level stays at the furthest point, 3, while the internal level moves to the one
  // after the replay, 1 + 1 = 2.
  EXPECT_EQ(LevelLoader::Instance().VisualLevel(), 3);
  EXPECT_EQ(LevelLoader::Instance().InternalLevel(), 2);
  EXPECT_EQ(Settings::GetInt(Keys::kTrueCurrentLevel), 2);
}

TEST(LevelCompletion, MilestonesAreReportedOnce) {
  // The events of the tenth level go out when the visual level becomes 9.
  for (const int level : {8, 9}) {
    TestApp app{{.level = level}};
    app.Player().StartLevel().Win();
    app.Advance(1s);
    const auto tracked = support::Calls("attribution", "TrackEvent");
    const auto milestones = std::ranges::count_if(
        tracked, [](const base::Map& call) { return call["event"] == base::Value("level_10"); });
    const int expected = level == 8 ? 1 : 0;
    EXPECT_EQ(milestones, expected) << level;
    EXPECT_EQ(std::ssize(support::Events("app_analytics", "LVL10")), expected) << level;
  }
}

TEST(LevelCompletion, TheWonLevelLeavesTheCacheAndTheOthersStay) {
  TestApp app{{.level = 4}};
  const auto cached = [](int number) {
    return base::FileExists(engine::Application::PersistentDataPath() /
                            fmt::format("json5_{0}_data.json", number));
  };
  app.Player().StartLevel();
  // All three files have to be there before the win. Otherwise the wait below could end because
  // level 5 had not been cached yet, and not because it was removed.
  ASSERT_TRUE(app.RunUntil([&] { return cached(5) && cached(6) && cached(7); }));
  app.Player().Win();
  EXPECT_TRUE(app.RunUntil([&] { return !cached(5); }));
  EXPECT_TRUE(cached(6) && cached(7));
  EXPECT_TRUE(app.log.Has("Уровень 5 Удалён с устройства"));
}

// A save that fails leaves the device as it was before the win, in all of its settings; the retry
// of the no-space popup saves all of them.
TEST(LevelCompletion, OneWinIsSavedAsOne) {
  TestApp app{{.level = 2}};
  app.Player().StartLevel();
  // All zones but one are found while there is room, so the save that fails is the one for the
  // win.
  app.Player().Find(app.Player().ZonesLeft() - 1);
  {
    const support::FullDisk full;
    app.Player().Find();
    ASSERT_TRUE(app.RunUntil([&] { return app.Shows("NoSpacePopup"); }));
    // Quits while the disk is still full, so no later save can bring the win to the device.
    app.Quit();
  }
  app.Restart();
  ASSERT_TRUE(app.WaitForMenu());
  // Neither the level's record nor either level number may have moved; one without the others
  // would be half a win.
  EXPECT_EQ(GameState::Instance().Find(2), nullptr);
  EXPECT_EQ(Settings::GetInt(Keys::kCurrentLevel), 2);
  EXPECT_EQ(Settings::GetInt(Keys::kTrueCurrentLevel), 2);

  app.Player().StartLevel();
  app.Player().Find(app.Player().ZonesLeft() - 1);
  {
    const support::FullDisk full;
    app.Player().Find();
    ASSERT_TRUE(app.RunUntil([&] { return app.Shows("NoSpacePopup"); }));
  }
  // The disk has room again once the block has ended, so this retry can save.
  app.Tap("NoSpacePopup/Retry");
  app.Quit();
  app.Restart();
  ASSERT_TRUE(app.WaitForMenu());
  // Checked before the settings, so that a missing record ends the test: all three must have been
  // saved together.
  ASSERT_NE(GameState::Instance().Find(2), nullptr);
  EXPECT_EQ(Settings::GetInt(Keys::kCurrentLevel), 3);
  EXPECT_EQ(Settings::GetInt(Keys::kTrueCurrentLevel), 3);
}

}  // namespace
