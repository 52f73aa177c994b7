// The hosts misbehave while the player plays: a content host down, hung, slow, cut off or
// answering garbage; both content hosts gone for a while; the remote configuration out of reach;
// the backend dead, restarted in mid-level or reachable only over WebSocket. Play never waits on
// them, and once the backend is back the server has the progress after the next finished level.
#include <fmt/core.h>
#include <gtest/gtest.h>

#include "base/files.h"
#include "engine/storage/settings.h"
#include "game/foundation/game_state.h"
#include "game/play/level_loader.h"
#include "tests/journeys/journey.h"
#include "tests/support/net/scripted_http.h"

namespace {

using local::Host;
using support::ScriptedHttp;
using support::TestApp;
using Fault = ScriptedHttp::Fault;

// A content host that answers from the build's content, each answer spoilt as the case says.
ScriptedHttp::Handler Serving(Fault fault, bool garbage, std::chrono::milliseconds delay) {
  return [fault, garbage, delay](const ScriptedHttp::Request& request) {
    const std::string path = request.target.substr(0, request.target.find('?'));
    const auto bytes = base::ReadText(TestApp::ContentFolder() / path.substr(1));
    if (!bytes) return ScriptedHttp::Answer{.status = 404};
    std::string body = *bytes;
    if (garbage) {
      for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 131 + 7);
    }
    return ScriptedHttp::Answer{.body = body, .fault = fault, .delay = delay};
  };
}

struct Trouble {
  const char* name;
  // Closed from the start.
  std::vector<Host> down;
  // What the primary content host does instead of serving, if anything.
  std::optional<Fault> primary;
  bool garbage = false;
  // The backend stops while the player is in a level, and comes back.
  bool restartInLevel = false;
  // Hosts that open again before the last level.
  bool reopen = false;
  // How long the primary content host takes over each answer.
  std::chrono::milliseconds slow{};
  // Closed once the game has fetched what it fetches ahead, before the first level.
  std::vector<Host> goAway;
  // Levels won before the hosts open again, and after.
  int before = 2;
  int after = 1;
};

class BadHosts : public testing::TestWithParam<Trouble> {};

TEST_P(BadHosts, PlayGoesOnAndTheServerCatchesUp) {
  const Trouble trouble = GetParam();
  ScriptedHttp primary;
  if (trouble.primary) primary.Otherwise(Serving(*trouble.primary, trouble.garbage, trouble.slow));
  TestApp::Options options{.level = 4};
  if (trouble.primary) {
    options.deployment = [&](sdk::Deployment& deployment) {
      deployment.contentHosts[0] = primary.Url();
    };
  }
  TestApp app(std::move(options));
  // A host that never answers would hold the clock.
  app.waitsForTransfers = trouble.primary != Fault::Silence && trouble.slow == 0ms;
  // The game's clock goes on while a slow host answers, at most sixteen times as fast as the real
  // one.
  if (trouble.slow > 0ms) app.peerTimePerFrame = 1ms;
  for (const Host host : trouble.down) app.Hosts().Close(host);
  app.Restart();
  if (!trouble.goAway.empty()) {
    journeys::DeclineOffers(app);
    app.Advance(10s);
    for (const Host host : trouble.goAway) app.Hosts().Close(host);
  }

  // Levels 5 and on must be downloaded; the backend is no part of that.
  for (int level = 0; level < trouble.before; ++level) {
    SCOPED_TRACE(fmt::format("Level {0}", level + 5));
    if (trouble.restartInLevel && level == 1) {
      app.Player().StartLevel().Find();
      app.Hosts().Stop();
      app.Advance(3s);
      app.Hosts().Start();
    }
    ASSERT_NO_THROW(journeys::WinLevel(app, {.misses = level}));
    if (level + 1 < trouble.before || trouble.goAway.empty()) journeys::GoOn(app);
  }
  if (!trouble.goAway.empty()) {
    // What was fetched ahead is played out; the next level waits for the hosts.
    journeys::DismissRating(app);
    app.Tap("WinPopup/Next");
    EXPECT_TRUE(app.RunUntil([&] { return app.Shows("DisconnectPopup"); }, 60s));
  }
  if (trouble.reopen) {
    for (const Host host : trouble.down) app.Hosts().Open(host);
    for (const Host host : trouble.goAway) app.Hosts().Open(host);
  }
  if (!trouble.goAway.empty()) ASSERT_NO_THROW(app.Player().WaitForLevel());
  for (int level = 0; level < trouble.after; ++level) {
    SCOPED_TRACE(fmt::format("Level {0}, the hosts back", level + 5 + trouble.before));
    if (level > 0) journeys::GoOn(app);
    ASSERT_NO_THROW(journeys::WinLevel(app));
  }

  if (trouble.primary) EXPECT_GT(primary.Count("/trux/"), 0);
  const int internal = LevelLoader::Instance().InternalLevel();
  EXPECT_EQ(internal, 4 + trouble.before + trouble.after);
  const bool backendDown = std::ranges::any_of(trouble.down, [](Host host) {
    return host == Host::Udp || host == Host::WebSocket || host == Host::Api;
  });
  if (backendDown && !trouble.reopen) return;
  EXPECT_TRUE(app.RunUntilPeer(
      [&] { return app.Hosts().Attribute(1, "trueLevel") == base::Value(internal + 1); }));
  EXPECT_EQ(app.Hosts().Attribute(1, "currentLevel"), base::Value(internal + 1));
  const auto serverProgress = [&] {
    const base::Value value = app.Hosts().Attribute(1, "levelsData");
    const auto* text = value.If<std::string>();
    return GameState::Parse(GameState::GetDecompressedJson(text ? *text : ""))
        .value_or(std::vector<LevelState>{});
  };
  EXPECT_TRUE(
      app.RunUntilPeer([&] { return serverProgress() == GameState::Instance().LevelStates; }));
}

const std::vector<Host> kBackend = {Host::Udp, Host::WebSocket, Host::Api};
const std::vector<Host> kContent = {Host::PrimaryContent, Host::FallbackContent};

INSTANTIATE_TEST_SUITE_P(
    Journeys, BadHosts,
    testing::Values(Trouble{"PrimaryContentDown", {Host::PrimaryContent}},
                    Trouble{"PrimaryContentHung", {}, Fault::Silence},
                    Trouble{.name = "PrimaryContentSlow", .primary = Fault::None, .slow = 200ms},
                    // Levels 5 to 7 are fetched ahead and played; 8 and 9 come once the hosts do.
                    Trouble{.name = "ContentHostsGoneThenBack",
                            .reopen = true,
                            .goAway = kContent,
                            .before = 3,
                            .after = 2},
                    Trouble{"PrimaryContentCutOffInMidFile", {}, Fault::CutOffInBody},
                    Trouble{"PrimaryContentHangsUp", {}, Fault::Hangup},
                    Trouble{"PrimaryContentAnswersGarbage", {}, Fault::None, true},
                    Trouble{"RemoteConfigurationUnreachable", {Host::Config}},
                    Trouble{"BackendDead", kBackend},
                    Trouble{"BackendDeadThenBack", kBackend, {}, false, false, true},
                    Trouble{"BackendRestartedInMidLevel", {}, {}, false, true},
                    Trouble{"BackendOnlyOverWebSocket", {Host::Udp, Host::Api}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
