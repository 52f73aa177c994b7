// The hosts misbehave while the player plays: a content host down, hung, slow, cut off or
// answering garbage; both content hosts gone for a while; the remote configuration out of reach;
// the backend dead, restarted in mid-level or reachable only over WebSocket. Play never waits on
// them, no spoilt file is kept as a level, and once the backend is back, or reached over one of its
// ways, the server has the progress after the next finished level. While only the backend is at
// fault, the player waits no longer than the game's own times.
#include <fmt/core.h>
#include <gtest/gtest.h>

#include "base/files.h"
#include "base/json.h"
#include "engine/storage/settings.h"
#include "game/foundation/game_state.h"
#include "game/play/level_files.h"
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

// The backend stops in the middle of a level and starts again, before the level is won or after.
enum class Restart { None, BeforeTheWin, AfterTheWin };

struct Trouble {
  const char* name;
  // Closed from the start.
  std::vector<Host> down;
  // What the primary content host does instead of serving, if anything.
  std::optional<Fault> primary;
  bool garbage = false;
  // The backend stops and starts again in the last of the levels won `before`.
  Restart restart = Restart::None;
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

bool IsBackend(Host host) {
  return host == Host::Udp || host == Host::WebSocket || host == Host::Api;
}

// What the game takes by its own rules, whatever the backend does. A find is marked in the frame
// of its tap (the player checks that). The find that wins a level is answered by the win popup
// once the completion's steps (0.1 s, 0.1 s and 0.1 s of real time, then 0.8 s of game time), the
// stars' row (its end comes at 0.85 s) and the popup's opening (0.4 s) are over. The tap on next,
// or on the menu's start, is answered by the next level once the shutter has closed (0.32 s) and
// opened again (0.36 s): its content was fetched ahead, 0.1 s to 0.7 s into the level before or
// half a second after the game started, and nothing else stands between. A few frames go to the
// hand-overs; the backend's own waits (a second before each reconnection, 0.3 s before a batch of
// attributes goes out) are longer than they are.
constexpr base::Duration kHandOvers = 5 * TestApp::kFrame;
constexpr base::Duration kToWinPopup = 100ms + 100ms + 100ms + 800ms + 850ms + 400ms + kHandOvers;
constexpr base::Duration kToNextLevel = 320ms + 360ms + kHandOvers;

std::string Seconds(base::Duration time) {
  return fmt::format("{0:.2f} s", std::chrono::duration<double>(time).count());
}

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

  const bool onlyTheBackend =
      !trouble.primary && trouble.goAway.empty() && std::ranges::all_of(trouble.down, IsBackend);
  const auto noLongerThan = [&](base::Duration bound, const char* what) {
    return [=](base::Duration waited) {
      if (onlyTheBackend) EXPECT_LE(waited, bound) << what << " took " << Seconds(waited);
    };
  };
  const auto toWinPopup = noLongerThan(kToWinPopup, "The win popup");
  const auto toNextLevel = noLongerThan(kToNextLevel, "The next level");
  if (trouble.goAway.empty()) {
    journeys::DeclineOffers(app);
    const base::Duration tapped = app.clock.Now();
    ASSERT_NO_THROW(app.Player().StartLevel());
    toNextLevel(app.clock.Now() - tapped);
  }

  // Levels 5 and on must be downloaded; the backend is no part of that.
  for (int level = 0; level < trouble.before; ++level) {
    SCOPED_TRACE(fmt::format("Level {0}", level + 5));
    const bool restarts = trouble.restart != Restart::None && level + 1 == trouble.before;
    if (restarts) {
      app.Player().StartLevel().Find();
      app.Hosts().Stop();
      app.Advance(3s);
      if (trouble.restart == Restart::BeforeTheWin) app.Hosts().Start();
    }
    base::Duration waited{};
    ASSERT_NO_THROW(waited = journeys::WinLevel(app, {.misses = level}));
    toWinPopup(waited);
    if (restarts && trouble.restart == Restart::AfterTheWin) {
      // The writes of the win wait for a login that fails once more before the backend is back.
      ASSERT_TRUE(app.RunUntilPeer([&] { return app.log.Count("DisposeRequests") >= 2; }));
      app.Hosts().Start();
    }
    if (level + 1 < trouble.before || trouble.goAway.empty()) toNextLevel(journeys::GoOn(app));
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
    if (level > 0) toNextLevel(journeys::GoOn(app));
    base::Duration waited{};
    ASSERT_NO_THROW(waited = journeys::WinLevel(app));
    toWinPopup(waited);
  }

  if (trouble.primary) EXPECT_GT(primary.Count("/trux/"), 0);
  const int internal = LevelLoader::Instance().InternalLevel();
  EXPECT_EQ(internal, 4 + trouble.before + trouble.after);
  // Whatever a bad host sent, the cache keeps only level files as they are served.
  const base::Path served = TestApp::LevelFolder(TestApp::ContentFolder());
  int kept = 0;
  for (int number = 5; number <= internal + 3; ++number) {
    const LevelFiles cached = LevelFiles::Cached(number);
    const std::pair<base::Path, std::string> files[] = {
        {cached.Picture(0), fmt::format("{0}_0.jpg", number)},
        {cached.Picture(1), fmt::format("{0}_1.jpg", number)},
        {cached.Zones(), fmt::format("{0}_data.json", number)}};
    for (const auto& [file, name] : files) {
      if (base::FileExists(file)) {
        ++kept;
        EXPECT_TRUE(base::ReadBytes(file) == base::ReadBytes(served / name)) << file;
      }
    }
  }
  EXPECT_GT(kept, 0) << "No level file is in the cache";
  // A backend that the game reaches over one of its ways, datagrams or WebSocket, is to have the
  // progress as much as one that it reaches over all of them.
  const auto isDown = [&](Host host) {
    return std::ranges::find(trouble.down, host) != trouble.down.end();
  };
  const bool backendDown = isDown(Host::Udp) && isDown(Host::WebSocket);
  if (backendDown && !trouble.reopen) return;
  const auto serverProgress = [&] {
    const base::Value value = app.Hosts().Attribute(1, "levelsData");
    const auto* text = value.If<std::string>();
    return GameState::Parse(GameState::GetDecompressedJson(text ? *text : ""))
        .value_or(std::vector<LevelState>{});
  };
  const auto trueLevel = [&] { return app.Hosts().Attribute(1, "trueLevel"); };
  const auto currentLevel = [&] { return app.Hosts().Attribute(1, "currentLevel"); };
  const base::Value next(internal + 1);
  app.RunUntilPeer([&] {
    return trueLevel() == next && currentLevel() == next &&
           serverProgress() == GameState::Instance().LevelStates;
  });
  EXPECT_EQ(base::ToJson(trueLevel()), base::ToJson(next));
  EXPECT_EQ(base::ToJson(currentLevel()), base::ToJson(next));
  EXPECT_EQ(serverProgress(), GameState::Instance().LevelStates);
}

const std::vector<Host> kBackend = {Host::Udp, Host::WebSocket, Host::Api};
const std::vector<Host> kContent = {Host::PrimaryContent, Host::FallbackContent};

INSTANTIATE_TEST_SUITE_P(
    Journeys, BadHosts,
    testing::Values(
        Trouble{"PrimaryContentDown", {Host::PrimaryContent}},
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
        // Only the backend at fault: the player never waits on it.
        Trouble{"BackendDead", kBackend},
        Trouble{.name = "BackendDeadThenBack", .down = kBackend, .reopen = true},
        // The level in which the backend went away is the next one finished.
        Trouble{.name = "BackendRestartedInMidLevel", .restart = Restart::BeforeTheWin, .after = 0},
        Trouble{.name = "BackendAwayWhenALevelIsWon", .restart = Restart::AfterTheWin, .after = 0},
        Trouble{"BackendOnlyOverWebSocket", {Host::Udp, Host::Api}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
