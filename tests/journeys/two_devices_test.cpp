// One player on two devices with one social profile. The second device logs in, which switches
// it to the first one's account, and the player chooses in the menu which progress to keep.
#include <fmt/core.h>
#include <gtest/gtest.h>

#include "engine/storage/settings.h"
#include "engine/ui/button.h"
#include "game/foundation/game_state.h"
#include "game/foundation/settings_keys.h"
#include "game/play/level_loader.h"
#include "tests/journeys/journey.h"

namespace {

using engine::Settings;
using support::TestApp;

// Taps the login button of the menu and picks the first profile of the login dialog.
void LogIn(TestApp& app) {
  ASSERT_TRUE(app.WaitForMenu());
  app.Tap("Social/LogIn");
  ASSERT_TRUE(app.RunUntil([&] { return app.Shows("LoginDialog"); }, 10s));
  std::string profile;
  for (const auto& button : app.Visible("LoginDialog")->FindAllInChildren<engine::Button>()) {
    if (button->Owner().Name() != "Close" && profile.empty()) profile = button->Owner().Name();
  }
  app.Tap("LoginDialog/" + profile);
  ASSERT_TRUE(app.RunUntil([] { return !Settings::GetString(Keys::kSocialId).empty(); }, 10s));
}

void WinLevels(TestApp& app, int count) {
  for (int level = 0; level < count; ++level) {
    journeys::WinLevel(app);
    journeys::GoOn(app);
  }
  app.Player().OpenList();
}

struct Devices {
  const char* name;
  // Levels won on the first device before and after its login.
  int firstBefore;
  // Levels won on the second device, a new one, before its login.
  int second;
  // The popup that offers the choice, and the choice.
  const char* choice;
  bool keepsTheServers;
};

class TwoDevices : public testing::TestWithParam<Devices> {};

TEST_P(TwoDevices, TheChosenProgressIsOnTheDeviceAndOnTheServer) {
  const Devices devices = GetParam();
  TestApp app{{.level = devices.firstBefore}};
  LogIn(app);
  WinLevels(app, 1);
  const int first = devices.firstBefore + 1;
  const std::string firstLevels = Settings::GetString(Keys::kLevelsState);
  ASSERT_TRUE(app.RunUntilPeer(
      [&] { return app.Hosts().Attribute(1, "currentLevel") == base::Value(first + 1); }));

  const support::TempDir secondDevice;
  app.host.dataPath = secondDevice.Path();
  app.Restart();
  WinLevels(app, devices.second);
  const std::string secondLevels = Settings::GetString(Keys::kLevelsState);
  LogIn(app);
  ASSERT_TRUE(app.RunUntilPeer([&] { return app.Shows(devices.choice); }))
      << "The merge choice is not offered";
  app.Tap(devices.choice);
  app.Advance(2s);

  const int kept = devices.keepsTheServers ? first : devices.second;
  EXPECT_EQ(LevelLoader::Instance().VisualLevel(), kept);
  EXPECT_EQ(Settings::GetInt(Keys::kCurrentLevel), kept);
  EXPECT_EQ(GameState::GetDecompressedJson(), devices.keepsTheServers ? firstLevels : secondLevels);
  EXPECT_TRUE(app.RunUntilPeer(
      [&] { return app.Hosts().Attribute(1, "currentLevel") == base::Value(kept + 1); }));

  // The choice is made once: the next start offers nothing, and plays on from it.
  app.Restart();
  journeys::DeclineOffers(app);
  EXPECT_FALSE(app.RunUntilPeer(
      [&] { return app.Shows("MergeServerAheadPopup") || app.Shows("MergeDeviceAheadPopup"); },
      5s));
  EXPECT_EQ(LevelLoader::Instance().VisualLevel(), kept);
}

INSTANTIATE_TEST_SUITE_P(
    Journeys, TwoDevices,
    testing::Values(
        Devices{"ServerAheadKeepsTheServers", 6, 2, "MergeServerAheadPopup/KeepServer", true},
        Devices{"ServerAheadKeepsTheDevices", 6, 2, "MergeServerAheadPopup/KeepDevice", false},
        Devices{"DeviceAheadKeepsTheDevices", 1, 4, "MergeDeviceAheadPopup/KeepDevice", false},
        Devices{"DeviceAheadKeepsTheServers", 1, 4, "MergeDeviceAheadPopup/KeepServer", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
