// The backend session and the progress sync against the local hosts, with the services of the
// main scene and a level loader that stays in the menu.

#include <filesystem>

#include <gmock/gmock.h>

#include "backend/api/quarn_api.h"
#include "backend/core/auth/credentials.h"
#include "base/convert.h"
#include "base/digest.h"
#include "base/json.h"
#include "base/log_file.h"
#include "base/random.h"
#include "base/text.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/node.h"
#include "engine/ui/popup.h"
#include "engine/ui/text.h"
#include "game/foundation/analytic_core.h"
#include "game/foundation/att_init.h"
#include "game/foundation/event_controller.h"
#include "game/foundation/game_state.h"
#include "game/foundation/level_loader_state.h"
#include "game/foundation/localizable_text.h"
#include "game/foundation/network.h"
#include "game/foundation/prefs_helper.h"
#include "game/foundation/server.h"
#include "game/foundation/settings_keys.h"
#include "game/foundation/test_logic.h"
#include "game/foundation/user_data_conflict_resolver.h"
#include "net/trust.h"
#include "sdk/deployment.h"
#include "tests/game/foundation/stand_ins.h"
#include "tests/support/engine/test_engine.h"
#include "tests/support/local/local_hosts.h"
#include "tests/support/sdk/test_services.h"

namespace {

using namespace engine;
using support::MenuOnly;
using support::NoRoom;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

Node Label(std::string name, std::string key) {
  return Node(std::move(name)).Size(600, 80).With<Text>().With<LocalizableText>(std::move(key));
}

// As the game's: a title, the question, and a button for each side, the further first.
Template MergePopup(std::string name, std::string further, std::string behind) {
  // Captures the names by value, because the template is called long after this function has
  // returned.
  return [=](Object& root) {
    root.Add<Canvas>(5);
    root.Add<Popup>();
    Build(root, {
                    Label("Title", "MERGE_TITLE").At({0, 400}),
                    Label("Question", name + "_TEXT").At({0, 200}),
                    Node(further).Size(600, 160).At({0, 0}).With<Button>().Children(
                        {Label("Label", "MERGE_KEEP_" + further)}),
                    Node(behind).Size(600, 160).At({0, -300}).With<Button>().Children(
                        {Label("Label", "MERGE_KEEP_" + behind)}),
                });
    // The tests find the popup by this name and its buttons by the path below it, such as
    // MERGE_SERVER_AHEAD/SERVER.
    root.SetName(name);
  };
}

class Session : public testing::Test {
 protected:
  // The game is already launched when a test body begins, but no time has passed, so nothing has
  // logged in yet.
  Session() { Launch(); }
  ~Session() override {
    // The services go while the engine still runs. The log file is closed after Quit, so that it
    // stays open while the game shuts down.
    services.reset();
    game.Quit();
    logFile.reset();
  }

  // Brings up one run of the game, for a new install as well as after a restart. The hosts must be
  // up, their certificate trusted and their addresses set as the deployment before the services
  // and the scene are created, since those connect by them.
  void Launch() {
    hosts.KeepUp();
    net::TrustCertificate(hosts.Addresses().certificateFile);
    sdk::Deployment::Current() = hosts.Deployment();
    logFile.emplace(game.host.dataPath / "log.txt", game.clock, false);
    services.emplace();
    // Works on a copy, because remoteValues must last over restarts and a test may change it
    // between two launches.
    services->remoteConfig.values = remoteValues.Clone();

    Object& scene = Scene::Create("Services");
    scene.AddChild("PrefsHelper").Add<PrefsHelper>().NoSpacePopupTemplate = NoRoom;
    TestLogic::Instance().Init();
    scene.AddChild("AnalyticCore").Add<AnalyticCore>();
    scene.AddChild("ATTInit").Add<ATTInit>();
    scene.AddChild("GameState").Add<GameState>().Load();
    scene.AddChild("Server").Add<Server>();
    auto& network = scene.AddChild("Network").Add<Network>();
    // Stands in for the menu: the fixture only notes which level was shown and how often the list
    // was reloaded.
    network.VisualLevelSetter = [this](int level) { shownLevel = level; };
    network.LevelListReloader = [this] { ++listReloads; };
    auto& resolver = scene.AddChild("Resolver").Add<UserDataConflictResolver>();
    resolver.merge1Popup = MergePopup("MERGE_SERVER_AHEAD", "SERVER", "DEVICE");
    resolver.merge2Popup = MergePopup("MERGE_DEVICE_AHEAD", "DEVICE", "SERVER");
    scene.AddChild("LevelLoader").Add<MenuOnly>();
  }

  void Restart() {
    services.reset();
    logFile.reset();
    game.Restart();
    Launch();
  }

  // Another device: its own data folder, the same hosts.
  void SwitchDevice(const support::TempDir& folder) {
    services.reset();
    logFile.reset();
    // Quits and starts in two steps, where Restart would do both, because the data folder may only
    // change while the game is down.
    game.Quit();
    game.host.dataPath = folder.Path();
    game.Start();
    Launch();
  }

  // Keeps the account's secret key for the test that looks for it.
  bool LoggedIn() {
    // UserData stays null until the account's values have arrived, which is later than the answer
    // to the login. Waiting for it means that a test goes on with the values read and not just
    // with an accepted login.
    const bool done = game.RunUntilPeer(
        [] { return Server::Instance().UserData() != nullptr && Settings::GetString("id") != ""; });
    secrets.push_back(Tavro::Quarn::Credentials::Load(Server::Quarn().Id()).key);
    return done;
  }

  // A level won, as the level completion writes it.
  void Win(int internalLevel) {
    // The device counts the levels won and the server holds the next one, so each pushed value is
    // one higher than the stored one. After Win(0) and Win(1) on a new install the device has 2
    // and the server 3.
    const int visual = Settings::GetInt(Keys::kCurrentLevel) + 1;
    PrefsHelper::Instance()->SetInt(Keys::kCurrentLevel, visual);
    PrefsHelper::Instance()->SetInt(Keys::kTrueCurrentLevel, internalLevel + 1);
    Network::Instance().PushData(Network::kCurrentLevel, visual + 1);
    Network::Instance().PushData(Network::kTrueLevel, internalLevel + 2);
    GameState::Instance().LevelStates.push_back({internalLevel, 1, 1, 0});
    // The list is not pushed by hand here; saving has to be enough to bring it to the server,
    // which the tests check through ServerLevels.
    GameState::Instance().Save();
  }

  void LogInToSocial() {
    Network::Instance().FbLogin();
    ASSERT_TRUE(game.RunUntil([&] { return services->views.ShowsLogin(); }));
    // Picks the same profile on every device, and that shared profile is what leads two devices to
    // one account in the Merge tests.
    services->views.LogIn(0);
    ASSERT_TRUE(game.RunUntil([] { return Settings::GetString(Keys::kSocialId) != ""; }));
    // Kept for the test that searches the written files for secrets, as LoggedIn does with the
    // account's key.
    secrets.push_back(base::Provided<sdk::Social>().CurrentAccessToken().value().tokenString);
  }

  base::Value ServerValue(local::UserId user, std::string_view key) {
    game.Advance(1s);
    // The condition is never true, so this gives the hosts the full two seconds to take in pending
    // writes. The result carries no news and is dropped.
    game.RunUntilPeer([] { return false; }, 2s);
    return hosts.Attribute(user, key);
  }

  std::string ServerLevels(local::UserId user) {
    // The server holds the list compressed, while the device keeps plain JSON, so it is unpacked
    // before the two are compared. A list that cannot be read comes back as an empty text.
    return GameState::GetDecompressedJson(base::ToText(ServerValue(user, "levelsData")));
  }

  support::TestEngine game;
  // Declared after the engine, whose clock it uses.
  support::LocalHosts hosts{game.clock};
  std::optional<base::LogFile> logFile;
  std::optional<support::TestServices> services;
  base::Map remoteValues = {
      {"is_live", "true"},
      {"use_amplitude", "true"},
      {"fb_bt_active", "true"},
      {"quarn_project", R"({"client_key": "lookalike-local", "project_name": "lookalike"})"},
  };
  std::vector<std::string> secrets;
  // No level has been shown yet; 0 would be a valid level.
  int shownLevel = -1;
  int listReloads = 0;
};

TEST_F(Session, ANewInstallRegistersAndItsProgressReachesTheServer) {
  ASSERT_TRUE(LoggedIn());
  // The hosts start empty for each test, so the first account is number 1.
  EXPECT_EQ(Settings::GetString(Keys::kUserId), "1");
  EXPECT_EQ(Settings::GetInt(Keys::kDay), 1);
  EXPECT_EQ(Settings::GetString(Keys::kInstallDate).size(), 10U);

  Win(0);
  Win(1);
  EXPECT_EQ(ServerValue(1, "currentLevel"), base::Value(3));
  EXPECT_EQ(ServerValue(1, "trueLevel"), base::Value(3));
  EXPECT_EQ(ServerLevels(1), Settings::GetString(Keys::kLevelsState));

  const auto registered = support::Events("product_analytics", "Server register");
  ASSERT_EQ(registered.size(), 1U);
  // Both records go through different services, so this also checks that registration and login
  // are reported on their own channels.
  EXPECT_EQ(registered[0]["result"], "success");
  const auto logins = support::Events("metrics", "Server login");
  ASSERT_THAT(logins, Not(IsEmpty()));
  EXPECT_EQ(logins[0]["type"], "n/a");
  for (const char* common : {"day", "installDate", "levelBest", "internet_status"}) {
    EXPECT_TRUE(logins[0].Contains(common)) << common;
  }
}

TEST_F(Session, TheSessionComesBackAfterTheServerWasStoppedAndStarted) {
  ASSERT_TRUE(LoggedIn());
  // Two failures at once leave one restart waiting.
  EventController::Invoke(EventMessage::Disconnect, false);
  EventController::Invoke(EventMessage::Disconnect, false);
  game.Advance(3s);
  // The three seconds are long enough for a second restart to show up if the second failure had
  // queued one.
  EXPECT_EQ(game.log.Count("Reconnect"), 1);

  hosts.Stop();
  ASSERT_TRUE(game.RunUntilPeer([&] { return game.log.Has("OnConnectionFailed"); }));
  game.Advance(5s);
  hosts.Start();
  hosts.KeepUp();
  ASSERT_TRUE(
      game.RunUntilPeer([&] { return game.log.Count("attr.getAll => ErrorCode: ok") == 2; }));
  EXPECT_EQ(game.log.Count("user.login => ErrorCode: ok"), 2);

  Win(0);
  Win(1);
  EXPECT_EQ(ServerValue(1, "currentLevel"), base::Value(3));
  EXPECT_FALSE(support::Events("metrics", "Server disconnect").empty());
  // The same account is used again; a second registration would have given 2.
  EXPECT_EQ(Settings::GetString(Keys::kUserId), "1");
}

TEST_F(Session, ALevelWonWhileTheServerIsAwayReachesItOnceItIsBack) {
  ASSERT_TRUE(LoggedIn());
  Win(0);
  hosts.Stop();
  ASSERT_TRUE(game.RunUntilPeer([&] { return game.log.Has("OnConnectionFailed"); }));
  // The writes wait for a login, and are dropped when the next attempt fails too.
  Win(1);
  // The first disposal comes with the lost connection and the second with the failed attempt,
  // which takes the writes of Win(1) with it. What arrives later must therefore be rebuilt from
  // the progress saved on the device.
  ASSERT_TRUE(game.RunUntilPeer([&] { return game.log.Count("DisposeRequests") == 2; }));
  hosts.Start();
  hosts.KeepUp();
  ASSERT_TRUE(
      game.RunUntilPeer([&] { return game.log.Count("attr.getAll => ErrorCode: ok") == 2; }));

  EXPECT_EQ(ServerValue(1, "currentLevel"), base::Value(3));
  EXPECT_EQ(ServerValue(1, "trueLevel"), base::Value(3));
  EXPECT_EQ(ServerLevels(1), Settings::GetString(Keys::kLevelsState));
}

// The account's values cannot be read at the login, and can be again by the time of a win: the
// win reads them again, and its progress reaches the server in the same login.
TEST_F(Session, AWinAfterAFailedReadReachesTheServer) {
  ASSERT_TRUE(LoggedIn());
  Win(0);
  // Makes sure the first win is on the server before the read is broken, so the later 4 can only
  // come from the wins after it.
  ASSERT_EQ(ServerValue(1, "currentLevel"), base::Value(2));
  // Too large an answer, which the hosts refuse to send.
  hosts.Accounts().SetAttribute(1, "bulk", base::ToBase64(base::SecureRandomBytes(1 << 19)));
  Restart();
  ASSERT_TRUE(
      game.RunUntilPeer([&] { return game.log.Has("attr.getAll => ErrorCode: answerTooLarge"); }));
  // A null value takes the attribute away, so the next read fits again.
  hosts.Accounts().SetAttribute(1, "bulk", nullptr);

  Win(1);
  Win(2);
  // Three wins in all, one before the restart and two after it, and the server holds the next
  // level, 4.
  EXPECT_EQ(ServerValue(1, "currentLevel"), base::Value(4));
  EXPECT_EQ(ServerLevels(1), Settings::GetString(Keys::kLevelsState));
  // One login for each launch. A third would mean that the progress only arrived through a
  // reconnect.
  EXPECT_EQ(game.log.Count("user.login => ErrorCode: ok"), 2);
}

TEST_F(Session, ALevelsListPushedByNameIsMergedIntoTheAccounts) {
  ASSERT_TRUE(LoggedIn());
  Win(0);
  Win(1);
  ASSERT_EQ(ServerValue(1, "currentLevel"), base::Value(3));
  // The pushed list names level 5 alone. Levels 0 and 1 must survive it, with the new one appended
  // behind them.
  Network::Instance().PushData(Network::kLevelsData,
                               GameState::Compress(R"([{"ind":5,"c":1,"m1":0,"m2":1}])"));
  EXPECT_EQ(ServerLevels(1), R"([{"ind":0,"c":1,"m1":1,"m2":0},{"ind":1,"c":1,"m1":1,"m2":0},)"
                             R"({"ind":5,"c":1,"m1":0,"m2":1}])");
}

TEST_F(Session, WithoutABackendConfigurationTheGamePlaysOffline) {
  // Neither the built-in values nor the remote ones name a project.
  const support::TempDir assets;
  std::filesystem::copy(game.host.assetsPath, assets.Path(),
                        std::filesystem::copy_options::recursive);
  // Edits the copy of the assets, so the real ones stay as they are for other tests. The key has
  // to go from both places, since either one is enough to name a project.
  const base::Path defaults = assets / "builtin/remote_config_defaults.json";
  auto builtIn = base::Convert<base::Map>(base::ParseJson(base::ReadText(defaults).value()));
  builtIn.Remove("quarn_project");
  base::WriteFile(defaults, base::ToJson(builtIn));
  remoteValues.Remove("quarn_project");
  game.host.assetsPath = assets.Path();
  Restart();

  game.Advance(10s);
  Win(0);
  Win(1);
  game.Advance(10s);

  // The wins push data too, but that neither repeats the message nor tries to connect.
  EXPECT_EQ(game.log.Count("plays offline"), 1);
  EXPECT_TRUE(support::Events("metrics", "Server connect").empty());
  EXPECT_EQ(Settings::GetString(Keys::kUserId), "");
  EXPECT_EQ(Settings::GetInt(Keys::kCurrentLevel), 2);
}

TEST_F(Session, GarbageOnTheServerLeavesTheDevicesProgressAlone) {
  ASSERT_TRUE(LoggedIn());
  // Gives the account a social profile as in the Merge tests, where progress that differs opens a
  // popup; here the unreadable values must not.
  LogInToSocial();
  Win(0);
  Win(1);
  const std::string levels = Settings::GetString(Keys::kLevelsState);
  // One value of each wrong kind: text for a number, text that is not a compressed list, and a
  // list for a single value.
  hosts.Accounts().SetAttribute(1, "currentLevel", "lots");
  hosts.Accounts().SetAttribute(1, "levelsData", "H4sI garbage");
  hosts.Accounts().SetAttribute(1, "regTS", base::List{1, 2});

  Restart();
  // Matches any error code, since only the second answer having been handled matters here.
  ASSERT_TRUE(game.RunUntilPeer([&] { return game.log.Count("attr.getAll => ErrorCode") == 2; }));
  game.Advance(2s);
  EXPECT_EQ(Settings::GetInt(Keys::kCurrentLevel), 2);
  EXPECT_EQ(Settings::GetString(Keys::kLevelsState), levels);
  // The default is 1, so a key that was never written passes, while a stored 0 would fail.
  EXPECT_EQ(Settings::GetInt(Keys::kDataResolve, 1), 1);
  EXPECT_EQ(Settings::GetInt(Keys::kResolveLevel), 0);
  EXPECT_FALSE(game.Shows("MERGE_SERVER_AHEAD"));
  EXPECT_FALSE(game.Shows("MERGE_DEVICE_AHEAD"));
}

// Levels won before the server's values arrive, values that do not have them yet. An attribute
// only stores the first level it gets; a second one is sent before the values are asked for
// (offline) or waits while they come (asked).
struct EarlyWins {
  const char* name;
  bool afterLogin;
  int wins;
};

class WinsBeforeTheServersValues : public Session, public testing::WithParamInterface<EarlyWins> {};

TEST_P(WinsBeforeTheServersValues, LeaveTheDevicesProgressOnTheServer) {
  if (GetParam().afterLogin) {
    // The login has been answered, and the values have just been asked for.
    ASSERT_TRUE(game.RunUntilPeer([] { return Settings::GetString(Keys::kUserId) != ""; }));
    // Proves that the wins fall in the gap between the answer to the login and the arrival of the
    // values.
    ASSERT_EQ(Server::Instance().UserData(), nullptr);
  }
  for (int level = 0; level < GetParam().wins; ++level) Win(level);
  ASSERT_TRUE(LoggedIn());

  // For two wins the server must hold 3, whichever of the writes were stored, held back or lost on
  // the way.
  EXPECT_EQ(ServerValue(1, "currentLevel"), base::Value(GetParam().wins + 1));
  EXPECT_EQ(ServerLevels(1), Settings::GetString(Keys::kLevelsState));
  EXPECT_EQ(ServerValue(1, "trueLevel"), base::Value(GetParam().wins + 1));
}

INSTANTIATE_TEST_SUITE_P(Session, WinsBeforeTheServersValues,
                         testing::Values(EarlyWins{"TwoOffline", false, 2},
                                         EarlyWins{"OneAsked", true, 1},
                                         EarlyWins{"TwoAsked", true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

class Merge : public Session {
 protected:
  // The first device wins four levels on the social profile; the second wins one on an account of
  // its own, then logs in with the same profile, which moves it to the first one's account.
  void SetUp() override {
    ASSERT_TRUE(LoggedIn());
    LogInToSocial();
    for (int level = 0; level < 4; ++level) Win(level);
    firstDeviceLevels = Settings::GetString(Keys::kLevelsState);
    ASSERT_EQ(ServerValue(1, "currentLevel"), base::Value(5));

    // The first device's list was noted above because its data folder is out of reach from here
    // on.
    SwitchDevice(secondDevice);
    ASSERT_TRUE(LoggedIn());
    ASSERT_EQ(Settings::GetString(Keys::kUserId), "2");
    // Level 7 is not among the first device's levels 0 to 3, so the lists show whose progress was
    // kept.
    Win(7);
    LogInToSocial();
    // Four wins on the account against one on the device make the server the side that is ahead.
    ASSERT_TRUE(game.RunUntilPeer([&] { return game.Shows("MERGE_SERVER_AHEAD"); }));
  }

  const support::TempDir secondDevice;
  std::string firstDeviceLevels;
};

TEST_F(Merge, KeepingTheServersProgressTakesItOnTheDevice) {
  // The social login has moved this device from its own account 2 to the first device's.
  EXPECT_EQ(Settings::GetString(Keys::kUserId), "1");
  // The choice counts the open levels.
  EXPECT_THAT(game.TextOf("MERGE_SERVER_AHEAD/SERVER"), testing::HasSubstr("24"));
  EXPECT_THAT(game.TextOf("MERGE_SERVER_AHEAD/DEVICE"), testing::HasSubstr("21"));

  game.Tap("MERGE_SERVER_AHEAD/SERVER");
  ASSERT_TRUE(game.RunUntil([&] { return listReloads == 1; }));
  EXPECT_EQ(shownLevel, 4);
  // The server's 5 is the next level, so the device stores 4.
  EXPECT_EQ(Settings::GetInt(Keys::kCurrentLevel), 4);
  EXPECT_EQ(Settings::GetInt(Keys::kDataResolve), 0);
  EXPECT_EQ(Settings::GetString(Keys::kLevelsState), firstDeviceLevels);
  EXPECT_EQ(ServerValue(1, "currentLevel"), base::Value(5));
  EXPECT_EQ(ServerLevels(1), firstDeviceLevels);

  // With both sides equal and the choice settled, a new launch must not ask again.
  Restart();
  ASSERT_TRUE(LoggedIn());
  game.Advance(2s);
  EXPECT_FALSE(game.Shows("MERGE_SERVER_AHEAD"));
  EXPECT_EQ(GameState::Instance().LevelStates.size(), 4U);
}

TEST_F(Merge, KeepingTheDevicesProgressWritesItToTheServer) {
  game.Tap("MERGE_SERVER_AHEAD/DEVICE");
  ASSERT_TRUE(game.RunUntil([&] { return listReloads == 1; }));
  EXPECT_EQ(Settings::GetInt(Keys::kCurrentLevel), 1);
  EXPECT_EQ(ServerValue(1, "currentLevel"), base::Value(2));
  // The choice replaces the account's list and does not merge into it: the four levels of the
  // first device are gone, and only level 7 is left.
  EXPECT_EQ(ServerLevels(1), R"([{"ind":7,"c":1,"m1":1,"m2":0}])");
  EXPECT_EQ(Settings::GetString(Keys::kLevelsState), ServerLevels(1));
}

TEST_F(Merge, AChoiceLeftOpenIsOfferedAgainAfterARestart) {
  Restart();
  ASSERT_TRUE(game.RunUntilPeer([&] { return game.Shows("MERGE_SERVER_AHEAD"); }));
  // Until the player chooses, the device keeps its own single win, and the server's progress waits
  // beside it in the device's count: 4 for the server's 5.
  EXPECT_EQ(Settings::GetInt(Keys::kCurrentLevel), 1);
  EXPECT_EQ(Settings::GetInt(Keys::kResolveLevel), 4);
}

TEST_F(Merge, NoSecretIsWrittenDown) {
  game.Tap("MERGE_SERVER_AHEAD/SERVER");
  ASSERT_TRUE(game.RunUntil([&] { return listReloads == 1; }));
  // Copied while the game still runs, so the keys are at hand after it has quit.
  const sdk::Deployment deployment = sdk::Deployment::Current();
  game.Quit();
  // The files are read only after the game has quit and the log is closed, so that they are
  // complete.
  logFile.reset();

  // These join the account keys and social tokens that both devices collected during SetUp.
  secrets.insert(secrets.end(), {
                                    deployment.productAnalyticsLiveKey,
                                    deployment.productAnalyticsTestKey,
                                    deployment.adMediationAppKey,
                                    deployment.adNetworkKey,
                                    deployment.attributionTokens.app,
                                });
  // The log and the analytics records of both devices are searched, as each wrote to its own
  // folder.
  for (const base::Path& folder : {game.dataDir.Path(), secondDevice.Path()}) {
    for (const char* file : {"log.txt", "analytics.jsonl"}) {
      const std::string text = base::ReadText(folder / file).value_or("");
      // A missing file reads as empty and fails here, so the search below cannot pass for lack of
      // text.
      EXPECT_FALSE(text.empty()) << file;
      for (const std::string& secret : secrets) {
        // An empty secret would be found at position 0, so a key that was never filled in fails as
        // well.
        EXPECT_EQ(text.find(secret), std::string::npos) << file << " holds " << secret;
      }
    }
  }
}

}  // namespace
