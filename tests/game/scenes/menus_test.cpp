// The pause window, the options, the exit question, the switches and the debug panel.
#include <gtest/gtest.h>

#include "engine/storage/settings.h"
#include "engine/ui/controls.h"
#include "game/play/session/level_controller.h"
#include "tests/support/game/test_app.h"

namespace {

using support::TestApp;

// Whether play is running now: it is false in the menu and also while the pause window holds a
// level.
bool InLevel() { return LevelController::Instance().InLevel(); }

// Reads the switch as it is shown, not the stored setting, so its popup must be open.
bool IsOn(TestApp& app, std::string_view name) {
  return base::Require(app.Visible(name), name).Get<engine::Toggle>().IsOn();
}

TEST(Menus, ThePauseWindowStopsTheLevelUntilPlayIsPressed) {
  TestApp app{{.level = 4}};
  app.Player().StartLevel();
  app.Tap("Header/Pause");
  // Waiting for the button lets the popup finish opening before its title is read.
  ASSERT_TRUE(app.RunUntil([&] { return app.Shows("SettingsPopup/Play"); }, 2s));
  EXPECT_EQ(app.TextOf("SettingsPopup/Title"), "Paused");
  EXPECT_FALSE(InLevel());
  app.Tap("SettingsPopup/Play");
  // Both must hold at the same moment: the popup is gone and play has resumed.
  EXPECT_TRUE(app.RunUntil([&] { return !app.Shows("SettingsPopup") && InLevel(); }, 2s));
}

TEST(Menus, TheOptionsFromTheMenuHaveNoPlayButtonAndResumeNothing) {
  TestApp app{{.level = 4}};
  ASSERT_TRUE(app.WaitForMenu());
  app.Tap("Menu/Settings");
  ASSERT_TRUE(app.RunUntil([&] { return app.Shows("SettingsPopup/Exit"); }, 2s));
  EXPECT_EQ(app.TextOf("SettingsPopup/Title"), "Settings");
  // This is checked once Exit is visible, so the button is missing from an open popup and not from
  // one still on its way.
  EXPECT_FALSE(app.Shows("SettingsPopup/Play"));
  app.Tap("SettingsPopup/Exit");
  ASSERT_TRUE(app.RunUntil([&] { return !app.Shows("SettingsPopup"); }, 2s));
  EXPECT_FALSE(InLevel());
}

TEST(Menus, CancellingTheExitResumesAndConfirmingItLeaves) {
  TestApp app{{.level = 4}};
  app.Player().StartLevel();
  app.Tap("Header/Home");
  app.Tap("ExitPopup/Cancel");
  // The level must be running again before Home is tapped a second time, or the next question
  // would not start from play.
  EXPECT_TRUE(app.RunUntil([&] { return !app.Shows("ExitPopup") && InLevel(); }, 2s));

  app.Tap("Header/Home");
  app.Tap("ExitPopup/Confirm");
  ASSERT_TRUE(app.WaitForMenu());
  // The extra second gives a late resume the chance to show itself before the check.
  app.Advance(1s);
  EXPECT_FALSE(InLevel());
}

// The pause window's exit asks first, and cancelling that question goes back into the level.
TEST(Menus, ThePauseWindowsExitAsksBeforeLeaving) {
  TestApp app{{.level = 4}};
  app.Player().StartLevel();
  app.Tap("Header/Pause");
  app.Tap("SettingsPopup/Exit");
  app.Tap("ExitPopup/Cancel");
  // Two popups were opened in turn, so cancelling has to clear both, not just the question on top.
  EXPECT_TRUE(app.RunUntil(
      [&] { return !app.Shows("ExitPopup") && !app.Shows("SettingsPopup") && InLevel(); }, 2s));
}

TEST(Menus, TheSwitchesWriteTheirSettingsAndShowWhatIsStored) {
  TestApp app{{.level = 4}};
  ASSERT_TRUE(app.WaitForMenu());
  app.Tap("Menu/Settings");
  ASSERT_TRUE(app.RunUntil([&] { return app.Shows("SettingsPopup/Music"); }, 2s));
  // Nothing has been switched yet, so this pins the defaults: all three are on.
  for (const char* name : {"Sounds", "Music", "Vibration"}) {
    EXPECT_TRUE(IsOn(app, std::string("SettingsPopup/") + name)) << name;
  }
  app.Tap("SettingsPopup/Music");
  // The fallback is 1, so a 0 can only be a value that was really written.
  EXPECT_EQ(engine::Settings::GetInt("music", 1), 0);
  app.Tap("SettingsPopup/Vibration");
  app.Tap("SettingsPopup/Vibration");
  // Two taps end where they began. The fallback here is 0, so the 1 proves that switching back on
  // is stored too.
  EXPECT_EQ(engine::Settings::GetInt("vibration", 0), 1);
  app.Tap("SettingsPopup/Exit");

  // After a restart the switches can only get their state from storage: Music was left off, while
  // Sounds was never touched.
  app.Restart();
  ASSERT_TRUE(app.WaitForMenu());
  app.Tap("Menu/Settings");
  ASSERT_TRUE(app.RunUntil([&] { return app.Shows("SettingsPopup/Music"); }, 2s));
  // One more frame lets the switches take on the stored values before they are read.
  app.Frame();
  EXPECT_FALSE(IsOn(app, "SettingsPopup/Music"));
  EXPECT_TRUE(IsOn(app, "SettingsPopup/Sounds"));
}

TEST(Menus, TheTermsOpenInTheBrowser) {
  TestApp app{{.level = 4}};
  ASSERT_TRUE(app.WaitForMenu());
  app.Tap("Menu/Settings");
  app.Tap("SettingsPopup/Terms");
  // One tap must open exactly one page; of its address only the file name is checked.
  ASSERT_EQ(app.openedUrls.size(), 1U);
  EXPECT_NE(app.openedUrls[0].find("/tac.html"), std::string::npos);
}

TEST(Menus, TheDebugPanelShowsInTestModeOnly) {
  TestApp live{{.level = 4}};
  ASSERT_TRUE(live.WaitForMenu());
  // The wait makes the absence mean something, since the panel may take a moment to appear, as the
  // second half of the test allows for.
  live.Advance(1s);
  EXPECT_FALSE(live.Shows("Debug"));
  EXPECT_FALSE(live.Shows("Skip"));
  // The first app is quit before the second is built, so the two never run side by side.
  live.Quit();

  TestApp testing{{.level = 4, .remoteConfig = {{"is_live", "false"}}}};
  ASSERT_TRUE(testing.WaitForMenu());
  ASSERT_TRUE(testing.RunUntil([&] { return testing.Shows("Debug"); }, 5s));
  testing.Tap("Debug");
  // The tap gives the field the focus, so that the typed digit lands in it.
  testing.Tap("DebugPanel/LevelField");
  testing.Type("9");
  testing.Tap("DebugPanel/SkipTo");
  testing.Player().StartLevel();
  EXPECT_EQ(LevelController::Instance().FoundDiffCount(), 0);
  EXPECT_TRUE(testing.Shows("Skip"));
  // The label carries the number as it was typed, so 9 entered in the panel reads as 9 in the
  // header.
  EXPECT_NE(testing.TextOf("Header/LevelLabel").find('9'), std::string::npos);
}

// Before the first login there is no id from the server yet.
TEST(Menus, TheSettingsShowTheUserIdZeroBeforeTheFirstLogin) {
  // Offline, no login can succeed during the test, so the id stays at its starting value.
  TestApp app{{.level = 4, .online = false}};
  ASSERT_TRUE(app.WaitForMenu());
  app.Tap("Menu/Settings");
  ASSERT_TRUE(app.RunUntil([&] { return app.Shows("SettingsPopup/UserId"); }, 2s));
  EXPECT_EQ(app.TextOf("SettingsPopup/UserId"), "UserID : 0");
}

}  // namespace
