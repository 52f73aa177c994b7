// The player's saved progress, and the writes that must reach the device.

#include <gmock/gmock.h>

#include "base/compression.h"
#include "base/digest.h"
#include "engine/ui/popup.h"
#include "game/foundation/game_state.h"
#include "game/foundation/prefs_helper.h"
#include "game/foundation/settings_keys.h"
#include "tests/game/foundation/stand_ins.h"
#include "tests/support/engine/test_engine.h"
#include "tests/support/full_disk.h"

namespace {

using namespace engine;
using testing::ElementsAre;
using testing::IsEmpty;

class Progress : public testing::Test {
 protected:
  // The helper shows its popup from this template, whose Retry button PressRetry taps.
  Progress() { prefs.NoSpacePopupTemplate = support::NoRoom; }

  static int Popups() { return static_cast<int>(Scene::FindAll<Popup>().size()); }
  // Looks for an open popup and not merely an existing one, as Popups counts; one that has been
  // closed may still be in the scene.
  static bool PopupOpen() {
    const auto popups = Scene::FindAll<Popup>();
    return std::ranges::any_of(popups, [](const auto& popup) { return popup->IsOpen(); });
  }
  // The second before the tap lets the popup finish opening, and the one after it lets the popup
  // close or come back.
  void PressRetry() {
    game.Advance(1s);
    game.Tap("Retry");
    game.Advance(1s);
  }

  support::TestEngine game;
  PrefsHelper& prefs = Scene::Create("PrefsHelper").Add<PrefsHelper>();
};

TEST_F(Progress, AWriteThatFindsNoRoomWaitsForTheRetryButton) {
  prefs.SetInt(Keys::kCurrentLevel, 1);
  EXPECT_EQ(Popups(), 0);

  std::vector<std::string> retried;
  {
    // The disk is full only inside this block. Leaving it makes room again, so the next retry can
    // succeed.
    const support::FullDisk full;
    // A key that is there already must not pass for saved.
    prefs.SetInt(Keys::kCurrentLevel, 2);
    prefs.SetString(Keys::kUserId, "42");
    prefs.CastNoSpacePopup([&] { retried.emplace_back("content"); });
    game.Frame();
    // Two failed writes and one failed content download share a single popup.
    EXPECT_EQ(Popups(), 1);
    EXPECT_TRUE(PopupOpen());

    // Still full: the popup comes back, and nothing is dropped.
    PressRetry();
    EXPECT_TRUE(PopupOpen());
    // The content callback has run at the first press although the disk is still full, and the
    // later press does not run it again. The two writes stay queued instead.
    EXPECT_THAT(retried, ElementsAre("content"));
  }
  PressRetry();
  EXPECT_FALSE(PopupOpen());
  EXPECT_THAT(retried, ElementsAre("content"));

  // Restarting makes the checks read what reached the device and not what was held in memory.
  game.Restart();
  EXPECT_EQ(Settings::GetInt(Keys::kCurrentLevel), 2);
  EXPECT_EQ(Settings::GetString(Keys::kUserId), "42");
}

TEST_F(Progress, LevelStatesReadBackFromEitherForm) {
  auto& state = GameState::Instance();
  state.Load();
  EXPECT_THAT(state.LevelStates, IsEmpty());

  // The members are ind, c, m1 and m2 in that order, as the JSON below shows: {3, 1, 0, 1} is
  // level 3 with m1 0 and m2 1.
  state.LevelStates = {{0, 1, 1, 0}, {3, 1, 0, 1}};
  state.Save();
  const std::string json = Settings::GetString(Keys::kLevelsState);
  EXPECT_EQ(json, R"([{"ind":0,"c":1,"m1":1,"m2":0},{"ind":3,"c":1,"m1":0,"m2":1}])");
  EXPECT_EQ(GameState::Decompress(GameState::Compress(json)), json);
  EXPECT_EQ(GameState::GetDecompressedJson(GameState::Compress(json)), json);

  // The server's form, kept on the device, loads as the plain one.
  const auto saved = state.LevelStates;
  Settings::SetString(Keys::kLevelsState, GameState::Compress(json));
  state.Load();
  EXPECT_EQ(state.LevelStates, saved);

  // Missing members are 0, others are ignored.
  Settings::SetString(Keys::kLevelsState, R"([{"ind":5,"x":1}])");
  state.Load();
  EXPECT_THAT(state.LevelStates, ElementsAre(LevelState{5, 0, 0, 0}));
}

TEST_F(Progress, TextThatIsNotProgressLoadsAsNone) {
  // Compressed, but far larger than any list of levels can be.
  const std::string bomb = base::ToBase64(base::Gzip(base::Bytes(8 << 20, '[')));
  // Covers each stage at which loading can fail: the base64, the gzip data, the unpacked size, an
  // object where a list is due, text where a number is due, and JSON that breaks off.
  const std::string cases[] = {
      "[]",
      "x",
      "not base64 at all!",
      base::ToBase64(base::AsBytes(std::string_view("plain bytes, not gzip"))),
      bomb,
      GameState::Compress(R"({"ind":1})"),
      R"([{"ind":"one"}])",
      R"([{"ind":1},)",
  };
  auto& state = GameState::Instance();
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 40));
    Settings::SetString(Keys::kLevelsState, text);
    // A level is put in first, so a Load that merely gave up and left the old list in place would
    // fail.
    state.LevelStates = {{9, 1, 1, 1}};
    state.Load();
    EXPECT_THAT(state.LevelStates, IsEmpty());
  }
  EXPECT_EQ(GameState::GetDecompressedJson(bomb), "");
}

// The device's levels merged into the account's, before they are written to it.
struct Merging {
  const char* name;
  // The order matters: the account's levels come first in the result, as they stand here.
  std::vector<LevelState> account;
  std::vector<LevelState> device;
  // Levels whose medals from the device replace the account's, even when that loses some.
  std::set<int> replayed;
  std::vector<LevelState> written;
};

class MergedLevels : public testing::TestWithParam<Merging> {};

TEST_P(MergedLevels, KeepWhatTheAccountHolds) {
  const Merging& merging = GetParam();
  // Comparing the serialized text checks the order as well as the values.
  EXPECT_EQ(
      GameState::Serialize(GameState::Merge(merging.account, merging.device, merging.replayed)),
      GameState::Serialize(merging.written));
}

// Without a replay each member keeps the higher of the two sides: {0, 1, 1, 0} and {0, 1, 0, 1}
// give {0, 1, 1, 1}. With level 1 replayed, {1, 1, 1, 1} on the account gives way to the device's
// {1, 1, 0, 0}, while level 0, not replayed, keeps its medals. Levels only the device has are
// appended.
INSTANTIATE_TEST_SUITE_P(
    Progress, MergedLevels,
    testing::Values(Merging{"LevelsOfEitherSideStayInTheAccountsOrder",
                            {{0, 1, 1, 1}, {1, 1, 1, 1}, {2, 1, 0, 1}},
                            {{3, 1, 1, 0}, {1, 1, 1, 1}},
                            {},
                            {{0, 1, 1, 1}, {1, 1, 1, 1}, {2, 1, 0, 1}, {3, 1, 1, 0}}},
                    Merging{"MedalsWonOnEitherSideAreKept",
                            {{0, 1, 1, 0}, {1, 0, 0, 0}},
                            {{0, 1, 0, 1}, {1, 1, 0, 1}},
                            {},
                            {{0, 1, 1, 1}, {1, 1, 0, 1}}},
                    Merging{"AReplayGivesItsMedals",
                            {{0, 1, 1, 1}, {1, 1, 1, 1}},
                            {{0, 1, 0, 0}, {1, 1, 0, 0}},
                            {1},
                            {{0, 1, 1, 1}, {1, 1, 0, 0}}},
                    Merging{"AnEmptyAccountTakesTheDevices",
                            {},
                            {{4, 1, 0, 0}, {2, 1, 1, 1}},
                            {4},
                            {{4, 1, 0, 0}, {2, 1, 1, 1}}},
                    Merging{"ALevelListedTwiceIsWrittenOnce",
                            {{0, 1, 1, 1}, {0, 1, 0, 0}},
                            {{0, 1, 0, 0}},
                            {},
                            {{0, 1, 1, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
