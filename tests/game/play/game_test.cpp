// The whole game, played through touches.
#include <gtest/gtest.h>

#include "engine/storage/settings.h"
#include "game/foundation/settings_keys.h"
#include "game/play/level_loader.h"
#include "tests/support/game/test_app.h"

namespace {

using support::TestApp;

// Plays whole sessions through the touches of TestApp's player and checks which popup or level
// they lead to. The stored and internal levels count from 0, while the menu and the list show them
// from 1.
TEST(Game, ThirdMissOpensTheLosePopup) {
  TestApp app{{.level = 4}};
  app.Player().StartLevel().Miss(3);
  EXPECT_TRUE(app.RunUntil([&] { return app.Shows("LosePopup"); }, 10s));
}

TEST(Game, AWonLevelIsThereAfterARestart) {
  TestApp app{{.level = 2}};
  app.Player().StartLevel().Win().Next();
  EXPECT_EQ(LevelLoader::Instance().InternalLevel(), 3);
  app.Restart();
  ASSERT_TRUE(app.WaitForMenu());
  EXPECT_EQ(engine::Settings::GetInt(Keys::kCurrentLevel), 3);
  // The stored 3 is shown as 4.
  EXPECT_EQ(app.TextOf("Menu/Start").find('4') != std::string::npos, true);
}

TEST(Game, ANewPlayerIsTakenIntoTheFirstLevel) {
  TestApp app;
  app.Player().StartLevel();
  EXPECT_EQ(LevelLoader::Instance().InternalLevel(), 0);
  // One of the three signs is enough, as the tutorial may be at a different step when the level is
  // ready.
  EXPECT_TRUE(app.Shows("TutorialPopup") || app.Shows("Tutorial/Pointer") || app.Shows("Hand"));
}

TEST(Game, ALevelIsPickedFromTheList) {
  TestApp app{{.level = 20}};
  ASSERT_TRUE(app.WaitForMenu());
  app.Player().PickLevel(13).WaitForLevel();
  EXPECT_EQ(LevelLoader::Instance().InternalLevel(), 12);
}

TEST(Game, ALevelFarDownTheListIsReached) {
  // Level 66 lies beyond the player's own 50, and the second pick goes back from inside a level.
  TestApp app{{.level = 50, .remoteConfig = {{"fb_bt_active", "false"}}}};
  ASSERT_TRUE(app.WaitForMenu());
  app.Player().PickLevel(66).WaitForLevel();
  EXPECT_EQ(LevelLoader::Instance().InternalLevel(), 65);
  app.Player().OpenList().PickLevel(3).WaitForLevel();
  EXPECT_EQ(LevelLoader::Instance().InternalLevel(), 2);
}

}  // namespace
