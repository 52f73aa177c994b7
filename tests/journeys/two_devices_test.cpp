// One player on two devices with one social profile. The second device logs in, which switches
// it to the first one's account, and the player chooses in the menu which progress to keep. The
// choice writes the kept level and levels to that account, and nothing else to either account.
// From then on both devices play that account, and whatever they do, in whatever order or at the
// same time, the account loses none of what either of them won.
#include <map>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "base/convert.h"
#include "base/digest.h"
#include "base/json.h"
#include "base/random.h"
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

// Makes "attr.getAll" fail for an account: its answer grows too large to be sent.
void MakeUnreadable(TestApp& app, local::UserId user) {
  app.Hosts().Accounts().SetAttribute(user, "bulk",
                                      base::ToBase64(base::SecureRandomBytes(1 << 19)));
}

bool ReadFails(TestApp& app) {
  return app.RunUntilPeer([&] { return app.log.Has("attr.getAll => ErrorCode: answerTooLarge"); });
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

// The progress that an account holds, by level.
struct Held {
  int level = 0;
  std::map<int, LevelState> levels;
};

// Waits until what the game wrote has reached the hosts.
void Settle(TestApp& app) {
  app.Advance(1s);
  app.RunUntilPeer([] { return false; }, 2s);
}

Held AccountHolds(TestApp& app, local::UserId user = 1) {
  Settle(app);
  const base::Map held = ServerHolds(app, user);
  Held account{.level = base::TryConvert<int>(held["currentLevel"]).value_or(0)};
  if (const auto* json = held["levelsData"].If<std::string>()) {
    for (const LevelState& state : GameState::Parse(*json).value_or(std::vector<LevelState>())) {
      account.levels.try_emplace(state.ind, state);
    }
  }
  return account;
}

// What holds between two readings of an account, whatever its devices did in between: its level
// never goes down, and none of its finished levels is dropped or loses a medal, except a level
// that a device replayed, whose medals are those of the replay.
testing::AssertionResult NothingLost(const Held& before, const Held& after,
                                     std::optional<int> replayed = {}) {
  if (after.level < before.level) {
    return testing::AssertionFailure()
           << "the level went from " << before.level << " to " << after.level;
  }
  for (const auto& [level, state] : before.levels) {
    if (!state.IsCompleted() || level == replayed) continue;
    const auto found = after.levels.find(level);
    if (found == after.levels.end() || !found->second.IsCompleted()) {
      return testing::AssertionFailure() << "level " << level << " was dropped";
    }
    if (found->second.m1 < state.m1 || found->second.m2 < state.m2) {
      return testing::AssertionFailure() << "level " << level << " lost a medal";
    }
  }
  return testing::AssertionSuccess();
}

// A device of the player, with its progress as it left it.
struct Device {
  base::Path folder;
  int level = 0;
  std::string levels;
};

// Two devices of one player on the account of one social profile. The first won four levels and
// logged in; the second, a new one, won a level on an account of its own, then logged in with the
// same profile, which moved it to the first one's account, and kept that account's progress.
class OneAccount : public testing::Test {
 protected:
  void SetUp() override {
    first.folder = app.host.dataPath;
    LogIn(app);
    ASSERT_TRUE(ComesToHold(app, 1, Progress(4, Settings::GetString(Keys::kLevelsState))));
    Leave(first);

    app.host.dataPath = second.folder;
    app.Restart();
    WinLevels(app, 1);
    SwitchSecondDevice();
  }

  virtual void SwitchSecondDevice() {
    LogIn(app);
    ASSERT_TRUE(app.RunUntilPeer([&] { return app.Shows("MergeServerAheadPopup"); }));
    app.Tap("MergeServerAheadPopup/KeepServer");
    app.Advance(2s);
    on = &second;
  }

  // Notes the progress of the device on screen, before the player puts it down.
  void Leave(Device& device) {
    device.level = Settings::GetInt(Keys::kCurrentLevel);
    device.levels = Settings::GetString(Keys::kLevelsState);
  }

  // Starts the game on a device, once it has logged in and its progress has been brought in step
  // with the account's. It starts with the progress it was left with: it takes over nothing.
  void PickUp(Device& device) {
    if (on) Leave(*on);
    on = &device;
    const int synced = app.log.Count("attr.getAll => ErrorCode: ok");
    app.host.dataPath = device.folder;
    app.Restart();
    journeys::DeclineOffers(app);
    ASSERT_TRUE(
        app.RunUntilPeer([&] { return app.log.Count("attr.getAll => ErrorCode: ok") > synced; }));
    EXPECT_EQ(Settings::GetInt(Keys::kCurrentLevel), device.level);
    EXPECT_EQ(Settings::GetString(Keys::kLevelsState), device.levels);
  }

  TestApp app{{.level = 4}};
  const support::TempDir secondFolder;
  Device first;
  Device second{.folder = secondFolder.Path()};
  Device* on = nullptr;
};

// A device that is behind the account wins a level: the account keeps the levels that the other
// device won meanwhile.
TEST_F(OneAccount, ADeviceBehindKeepsTheLevelsThatTheOtherOneWon) {
  PickUp(first);
  WinLevels(app, 3);
  const Held account = AccountHolds(app);
  ASSERT_EQ(account.level, 8);
  ASSERT_EQ(account.levels.size(), 7U);

  PickUp(second);
  WinLevels(app, 1);
  const Held after = AccountHolds(app);
  EXPECT_TRUE(NothingLost(account, after, 4));
  EXPECT_EQ(after.level, 8);
  EXPECT_EQ(after.levels.size(), 7U);
  EXPECT_EQ(Settings::GetInt(Keys::kCurrentLevel), 5);
}

// A device with or ahead of the account writes its levels at each login: a medal that only the
// account holds stays.
TEST_F(OneAccount, ALoginKeepsAMedalThatOnlyTheAccountHolds) {
  journeys::WinLevel(app, {.misses = 1});
  app.Player().OpenList();
  PickUp(first);
  WinLevels(app, 1);
  const Held account = AccountHolds(app);
  ASSERT_EQ(account.levels.at(4).m1, 1);

  PickUp(second);
  EXPECT_TRUE(NothingLost(account, AccountHolds(app)));
  EXPECT_EQ(GameState::Instance().Find(4)->m1, 0);
}

// Both devices are open, and the server tells the one on screen nothing of what the other wrote:
// a win here still keeps the level that the other one won.
TEST_F(OneAccount, AWinKeepsWhatTheOtherDeviceWroteUnseen) {
  const Held account = AccountHolds(app);
  std::vector<LevelState> levels;
  for (const auto& [level, state] : account.levels) levels.push_back(state);
  levels.push_back({.ind = 30, .c = 1, .m1 = 1, .m2 = 1});
  app.Hosts().Accounts().SetAttribute(1, "levelsData",
                                      GameState::Compress(GameState::Serialize(levels)));
  app.Hosts().Accounts().SetAttribute(1, "currentLevel", account.level + 1);
  const Held other = AccountHolds(app);
  ASSERT_EQ(other.levels.size(), account.levels.size() + 1);

  WinLevels(app, 1);
  EXPECT_TRUE(NothingLost(other, AccountHolds(app)));
}

// The player plays on before the choice is offered: the level won meanwhile goes to neither
// account, and keeping the account's progress keeps it as it was.
TEST(ChoiceLeftOpen, NothingOfTheDeviceReachesTheAccountBeforeTheChoice) {
  TestApp app{{.level = 1}};
  LogIn(app);
  WinLevels(app, 1);
  const std::string firstLevels = Settings::GetString(Keys::kLevelsState);
  ASSERT_TRUE(ComesToHold(app, 1, Progress(2, firstLevels)));
  const Held account = AccountHolds(app);
  const base::Map held = ServerHolds(app, 1);

  const support::TempDir secondDevice;
  app.host.dataPath = secondDevice.Path();
  app.Restart();
  WinLevels(app, 4);
  LogIn(app);
  // The level starts before the account's values come, so the choice waits for the menu.
  app.Player().StartLevel();
  ASSERT_TRUE(app.RunUntilPeer([] { return Settings::GetInt(Keys::kResolveLevel) != 0; }));
  ASSERT_EQ(Settings::GetString(Keys::kUserId), "1");
  app.Player().Win().OpenList();
  ASSERT_FALSE(app.Shows("MergeDeviceAheadPopup"));
  AccountHolds(app);
  EXPECT_EQ(base::ToJson(ServerHolds(app, 1)), base::ToJson(held));

  app.Restart();
  journeys::DeclineOffers(app);
  ASSERT_TRUE(app.RunUntilPeer([&] { return app.Shows("MergeDeviceAheadPopup"); }));
  app.Tap("MergeDeviceAheadPopup/KeepServer");
  app.Advance(2s);
  EXPECT_EQ(Settings::GetString(Keys::kLevelsState), firstLevels);
  const Held kept = AccountHolds(app);
  EXPECT_EQ(kept.level, account.level);
  EXPECT_EQ(kept.levels.size(), account.levels.size());
}

// The game ends while it switches accounts, once the other account's credentials are stored and
// before it logs in with them: the next start still notices the switch and offers the choice.
class SwitchCutShort : public OneAccount {
  void SwitchSecondDevice() override {
    accountBefore = AccountHolds(app);
    LogIn(app);
    ASSERT_TRUE(app.RunUntilPeer([&] { return app.log.Has("start relogin"); }));
    app.Restart();
    on = &second;
  }

 protected:
  Held accountBefore;
};

TEST_F(SwitchCutShort, TheChoiceIsOfferedAtTheNextStart) {
  journeys::DeclineOffers(app);
  ASSERT_TRUE(app.RunUntilPeer([&] { return app.Shows("MergeServerAheadPopup"); }))
      << "The merge choice is not offered";
  EXPECT_EQ(Settings::GetInt(Keys::kCurrentLevel), 1);
  EXPECT_TRUE(NothingLost(accountBefore, AccountHolds(app)));

  app.Tap("MergeServerAheadPopup/KeepServer");
  app.Advance(2s);
  EXPECT_EQ(Settings::GetInt(Keys::kCurrentLevel), 4);
  EXPECT_TRUE(NothingLost(accountBefore, AccountHolds(app)));
}

// The game ends right after the player chose to keep this device's progress, before it reached
// the account: the next start asks again, and the answer replaces the account's progress.
class ChoiceCutShort : public OneAccount {
  void SwitchSecondDevice() override {
    LogIn(app);
    ASSERT_TRUE(app.RunUntilPeer([&] { return app.Shows("MergeServerAheadPopup"); }));
    app.Tap("MergeServerAheadPopup/KeepDevice");
    app.Restart();
    on = &second;
  }
};

TEST_F(ChoiceCutShort, KeepingThisDeviceStillReplacesTheAccountsProgress) {
  const std::string levels = Settings::GetString(Keys::kLevelsState);
  journeys::DeclineOffers(app);
  ASSERT_TRUE(app.RunUntilPeer([&] { return app.Shows("MergeServerAheadPopup"); }))
      << "The choice is not asked again";
  app.Tap("MergeServerAheadPopup/KeepDevice");
  app.Advance(2s);
  EXPECT_TRUE(ComesToHold(app, 1, {{"currentLevel", 2}, {"levelsData", levels}}))
      << base::ToJson(ServerHolds(app, 1));
}

// The account's values cannot be read right after the switch, and the player wins a level before
// the game ends: the level waits on the device, and the next start still notices the switch.
class SwitchUnread : public OneAccount {
  void SwitchSecondDevice() override {
    accountBefore = AccountHolds(app);
    MakeUnreadable(app, 1);
    LogIn(app);
    ASSERT_TRUE(ReadFails(app));
    WinLevels(app, 1);
    EXPECT_TRUE(NothingLost(accountBefore, AccountHolds(app)));
    app.Hosts().Accounts().SetAttribute(1, "bulk", nullptr);
    app.Restart();
    on = &second;
  }

 protected:
  Held accountBefore;
};

TEST_F(SwitchUnread, TheChoiceIsOfferedAtTheNextStart) {
  journeys::DeclineOffers(app);
  ASSERT_TRUE(app.RunUntilPeer([&] { return app.Shows("MergeServerAheadPopup"); }))
      << "The merge choice is not offered";
  EXPECT_EQ(Settings::GetInt(Keys::kCurrentLevel), 2);
  EXPECT_TRUE(NothingLost(accountBefore, AccountHolds(app)));
}

// A new device cannot read its own account at first, and then logs in with the profile of an
// account that has progress: the switch is noticed, and the choice offered.
TEST(NewDevice, NoticesTheSwitchThoughItsFirstReadFailed) {
  TestApp app{{.level = 4}};
  LogIn(app);
  ASSERT_TRUE(ComesToHold(app, 1, Progress(4, Settings::GetString(Keys::kLevelsState))));

  const support::TempDir secondDevice;
  app.host.dataPath = secondDevice.Path();
  // The account that it is about to register.
  MakeUnreadable(app, 2);
  app.Restart();
  ASSERT_TRUE(ReadFails(app));
  WinLevels(app, 1);
  LogIn(app);
  EXPECT_TRUE(app.RunUntilPeer([&] { return app.Shows("MergeServerAheadPopup"); }))
      << "The merge choice is not offered";
}

// What a device does, in a table of orders of events.
enum class Act {
  Win,          // wins the next level
  WinWithMiss,  // wins the next level, losing a heart
  Replay,       // replays level 2 with a miss, losing its heart medal
  WinOffline,   // wins the next level while the hosts are away, and comes back
};

struct Step {
  int device;
  Act act;
};

struct Orders {
  const char* name;
  std::vector<Step> steps;
};

class OrdersOfEvents : public OneAccount, public testing::WithParamInterface<Orders> {
 protected:
  // Plays a step on its device, and gives the level that it replayed.
  std::optional<int> Play(const Step& step) {
    Device& device = step.device == 1 ? first : second;
    if (on != &device) PickUp(device);
    switch (step.act) {
      case Act::Win:
      case Act::WinWithMiss:
        journeys::WinLevel(app, {.misses = step.act == Act::WinWithMiss ? 1 : 0});
        app.Player().OpenList();
        return std::nullopt;
      case Act::Replay:
        app.Player().PickLevel(2).WaitForLevel().Miss().Win().OpenList();
        return 1;
      case Act::WinOffline: {
        const int synced = app.log.Count("attr.getAll => ErrorCode: ok");
        app.SetOnline(false);
        journeys::WinLevel(app);
        app.Player().OpenList();
        app.SetOnline(true);
        EXPECT_TRUE(app.RunUntilPeer(
            [&] { return app.log.Count("attr.getAll => ErrorCode: ok") > synced; }, 30s));
        return std::nullopt;
      }
    }
    return std::nullopt;
  }
};

TEST_P(OrdersOfEvents, TheAccountLosesNothingThatEitherDeviceWon) {
  Held account = AccountHolds(app);
  for (const Step& step : GetParam().steps) {
    SCOPED_TRACE(fmt::format("device {0}, act {1}", step.device, static_cast<int>(step.act)));
    const std::optional<int> replayed = Play(step);
    // A login alone, of the device that is picked up next, must lose nothing either.
    const Held now = AccountHolds(app);
    ASSERT_TRUE(NothingLost(account, now, replayed));
    account = now;
  }
  // Last, each device logs in once more.
  for (Device* device : {&first, &second}) {
    PickUp(*device);
    const Held now = AccountHolds(app);
    EXPECT_TRUE(NothingLost(account, now));
    account = now;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Journeys, OrdersOfEvents,
    testing::Values(
        Orders{"TurnAbout",
               {{1, Act::Win}, {2, Act::Win}, {1, Act::Win}, {2, Act::Win}, {2, Act::Win}}},
        Orders{"OneRunsAhead",
               {{1, Act::Win}, {1, Act::Win}, {1, Act::Win}, {2, Act::WinWithMiss}}},
        Orders{"MedalsOnBoth",
               {{2, Act::WinWithMiss}, {1, Act::Win}, {2, Act::Win}, {1, Act::WinWithMiss}}},
        Orders{"Replays", {{1, Act::Win}, {2, Act::Replay}, {1, Act::Replay}, {2, Act::Win}}},
        Orders{"OfflineWins",
               {{1, Act::WinOffline}, {2, Act::WinOffline}, {2, Act::Win}, {1, Act::WinOffline}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
