// One player on two devices with one social profile. The second device logs in, which switches
// it to the first one's account, and the player chooses in the menu which progress to keep. The
// choice writes the kept level and levels to that account, and nothing else to either account.
#include <fmt/core.h>
#include <gtest/gtest.h>

#include "base/json.h"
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

// An account's attributes as the game wrote them, its levels as plain text.
base::Map ServerHolds(TestApp& app, local::UserId user) {
  base::Map held;
  for (const auto& [key, value] : app.Hosts().Accounts().Attributes(user)) {
    held.Set(key, app.Hosts().Attribute(user, key));
  }
  if (const auto* levels = held["levelsData"].If<std::string>()) {
    held.Set("levelsData", GameState::GetDecompressedJson(*levels));
  }
  return held;
}

// What an account holds once the progress of `won` levels, listed in `levels`, is written to it.
base::Map Progress(int won, const std::string& levels) {
  return {{"currentLevel", won + 1}, {"trueLevel", won + 1}, {"levelsData", levels}};
}

// Waits until the account holds these values, as well as what it held before.
bool ComesToHold(TestApp& app, local::UserId user, const base::Map& values) {
  return app.RunUntilPeer([&] {
    const base::Map held = ServerHolds(app, user);
    return std::ranges::all_of(
        values, [&](const auto& entry) { return held[entry.first] == entry.second; });
  });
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
  ASSERT_TRUE(ComesToHold(app, 1, Progress(first, firstLevels)));
  ASSERT_TRUE(app.RunUntilPeer([&] { return !ServerHolds(app, 1)["facebookBlob"].IsNull(); }));
  const base::Map firstAccount = ServerHolds(app, 1);

  const support::TempDir secondDevice;
  app.host.dataPath = secondDevice.Path();
  app.Restart();
  WinLevels(app, devices.second);
  const std::string secondLevels = Settings::GetString(Keys::kLevelsState);
  ASSERT_TRUE(ComesToHold(app, 2, Progress(devices.second, secondLevels)));
  const base::Map secondAccount = ServerHolds(app, 2);
  LogIn(app);
  ASSERT_TRUE(app.RunUntilPeer([&] { return app.Shows(devices.choice); }))
      << "The merge choice is not offered";
  app.Tap(devices.choice);
  app.Advance(2s);

  const int kept = devices.keepsTheServers ? first : devices.second;
  const std::string& keptLevels = devices.keepsTheServers ? firstLevels : secondLevels;
  EXPECT_EQ(LevelLoader::Instance().VisualLevel(), kept);
  EXPECT_EQ(Settings::GetInt(Keys::kCurrentLevel), kept);
  EXPECT_EQ(GameState::GetDecompressedJson(), keptLevels);
  // Every kept level is won, so the next one is the first not won.
  ASSERT_TRUE(app.WaitForMenu());
  EXPECT_NE(app.TextOf("Menu/Start").find(fmt::format(" {0}", kept + 1)), std::string::npos)
      << app.TextOf("Menu/Start");

  // The account the device switched to takes the kept level and levels; its true level, social
  // profile and registration stay as they were, and the account the device left keeps its own.
  base::Map expected = firstAccount.Clone();
  expected.Set("currentLevel", kept + 1);
  expected.Set("levelsData", keptLevels);
  app.RunUntilPeer([&] { return ServerHolds(app, 1) == expected; });
  EXPECT_EQ(base::ToJson(ServerHolds(app, 1)), base::ToJson(expected));
  EXPECT_EQ(base::ToJson(ServerHolds(app, 2)), base::ToJson(secondAccount));

  // The choice is made once: the next start offers nothing, and plays on from it.
  app.Restart();
  journeys::DeclineOffers(app);
  EXPECT_FALSE(app.RunUntilPeer(
      [&] { return app.Shows("MergeServerAheadPopup") || app.Shows("MergeDeviceAheadPopup"); },
      5s));
  EXPECT_EQ(LevelLoader::Instance().VisualLevel(), kept);
  // The login of that start sends the device's true level, which now follows the kept progress.
  EXPECT_TRUE(ComesToHold(app, 1, Progress(kept, keptLevels))) << base::ToJson(ServerHolds(app, 1));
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
