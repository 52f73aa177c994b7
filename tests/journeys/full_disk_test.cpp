// The disk fills up while the game writes its settings or downloads a level. The player is told
// that there is no room, and once there is, nothing is lost.
#include "tests/support/full_disk.h"

#include <gtest/gtest.h>

#include "engine/storage/settings.h"
#include "game/foundation/game_state.h"
#include "game/foundation/settings_keys.h"
#include "game/play/level_loader.h"
#include "tests/journeys/journey.h"

namespace {

using engine::Settings;
using support::TestApp;

TEST(FullDisk, ASettingsWriteAsksForRoomAndIsKeptOnceThereIs) {
  TestApp app{{.level = 4}};
  ASSERT_TRUE(app.WaitForMenu());
  // The next levels are in the cache by then, and nothing else is being written.
  app.Advance(10s);
  app.Tap("Menu/Settings");
  {
    const support::FullDisk full;
    app.Tap("SettingsPopup/Music");
    ASSERT_TRUE(app.RunUntil([&] { return app.Shows("NoSpacePopup/Retry"); }, 5s));
  }
  app.Tap("NoSpacePopup/Retry");
  EXPECT_TRUE(app.RunUntil([&] { return !app.Shows("NoSpacePopup"); }, 5s));
  app.Restart();
  ASSERT_TRUE(app.WaitForMenu());
  EXPECT_EQ(Settings::GetInt("music", 1), 0);
  EXPECT_EQ(LevelLoader::Instance().VisualLevel(), 4);
}

// A level is downloaded on a full disk: the player is asked for room, and once it is given the
// level plays and its win is kept.
TEST(FullDisk, ADownloadOnAFullDiskLosesNothing) {
  TestApp app{{.level = 4}};
  ASSERT_TRUE(app.WaitForMenu());
  {
    const support::FullDisk full;
    app.Tap("Menu/Start");
    ASSERT_TRUE(app.RunUntil([&] { return app.Shows("NoSpacePopup/Retry"); }, 10s));
  }
  app.Tap("NoSpacePopup/Retry");
  ASSERT_NO_THROW(journeys::WinLevel(app));
  journeys::GoOn(app);
  journeys::WinLevel(app);
  app.Restart();
  journeys::DeclineOffers(app);
  EXPECT_EQ(LevelLoader::Instance().VisualLevel(), 6);
  EXPECT_EQ(Settings::GetInt(Keys::kCurrentLevel), 6);
  ASSERT_NE(GameState::Instance().Find(4), nullptr);
  EXPECT_TRUE(GameState::Instance().Find(4)->IsCompleted());
}

}  // namespace
