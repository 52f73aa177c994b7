// The hosts misbehave while the player plays: a content host down, hung, cut off or answering
// garbage; the remote configuration out of reach; the backend dead, restarted in mid-level or
// reachable only over WebSocket. Play never waits on them, and once the backend is back the
// server has the progress after the next finished level.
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
ScriptedHttp::Handler Serving(Fault fault, bool garbage = false) {
  return [fault, garbage](const ScriptedHttp::Request& request) {
    const std::string path = request.target.substr(0, request.target.find('?'));
    const auto bytes = base::ReadText(TestApp::ContentFolder() / path.substr(1));
    if (!bytes) return ScriptedHttp::Answer{.status = 404};
    std::string body = *bytes;
    if (garbage) {
      for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 131 + 7);
    }
    return ScriptedHttp::Answer{.body = body, .fault = fault};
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
};

class BadHosts : public testing::TestWithParam<Trouble> {};

TEST_P(BadHosts, PlayGoesOnAndTheServerCatchesUp) {
  const Trouble trouble = GetParam();
  ScriptedHttp primary;
  if (trouble.primary) primary.Otherwise(Serving(*trouble.primary, trouble.garbage));
  TestApp::Options options{.level = 4};
  if (trouble.primary) {
    options.deployment = [&](sdk::Deployment& deployment) {
      deployment.contentHosts[0] = primary.Url();
    };
  }
  TestApp app(std::move(options));
  // A host that never answers would hold the clock.
  app.waitsForTransfers = trouble.primary != Fault::Silence;
  for (const Host host : trouble.down) app.Hosts().Close(host);
  app.Restart();

  // Levels 5 and 6 must be downloaded; the backend is no part of that.
  for (int level = 0; level < 2; ++level) {
    SCOPED_TRACE(fmt::format("Level {0}", level + 5));
    if (trouble.restartInLevel && level == 1) {
      app.Player().StartLevel().Find();
      app.Hosts().Stop();
      app.Advance(3s);
      app.Hosts().Start();
    }
    ASSERT_NO_THROW(journeys::WinLevel(app, {.misses = level}));
    journeys::GoOn(app);
  }
  if (trouble.reopen) {
    for (const Host host : trouble.down) app.Hosts().Open(host);
  }
  ASSERT_NO_THROW(journeys::WinLevel(app));

  if (trouble.primary) EXPECT_GT(primary.Count("/trux/"), 0);
  const int internal = LevelLoader::Instance().InternalLevel();
  EXPECT_EQ(internal, 7);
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

INSTANTIATE_TEST_SUITE_P(
    Journeys, BadHosts,
    testing::Values(Trouble{"PrimaryContentDown", {Host::PrimaryContent}},
                    Trouble{"PrimaryContentHung", {}, Fault::Silence},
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
