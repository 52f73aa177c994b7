// The game and the backend over a link that loses a quarter of the datagrams, repeats a quarter
// and reorders a quarter, and is cut off for a while. Every request that is answered is answered
// once and in order, also over the connection that follows the cut; the loss of the connection is
// reported, play goes on, and the server has the progress in the end.
#include <map>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "game/foundation/game_state.h"
#include "game/play/level_loader.h"
#include "tests/journeys/journey.h"
#include "tests/journeys/lossy_link.h"
#include "tests/support/sdk/test_services.h"

namespace {

using namespace std::chrono_literals;
using journeys::LossyLink;
using local::Host;
using support::TestApp;

// The ids of the answers that the client took, in the order it took them. Pushes have none.
std::vector<int> AnsweredIds(const support::LogCapture& log) {
  std::vector<int> ids;
  constexpr std::string_view kAnswer = "ProcessMessage - ";
  for (const std::string& line : log.Lines()) {
    const auto at = line.find(kAnswer);
    if (at == std::string::npos) continue;
    const int id = std::atoi(line.c_str() + at + kAnswer.size());
    if (id > 0) ids.push_back(id);
  }
  return ids;
}

TEST(BadLink, EveryAnswerComesOnceAndInOrderAndTheServerCatchesUpAfterACut) {
  const std::uint64_t seed = support::TestSeed();
  const int levels = journeys::JourneyLength(3);
  std::optional<LossyLink> link;
  TestApp::Options options{.level = 4};
  options.deployment = [&](sdk::Deployment& deployment) {
    if (!link) link.emplace(deployment.liveBackend.udpPort, LossyLink::Faults{}, seed);
    deployment.liveBackend.udpPort = link->Port();
    deployment.developmentBackend.udpPort = link->Port();
  };
  TestApp app(std::move(options));
  // The relay and the backend answer in real time; a ping answered at once must not look late.
  app.peerTimePerFrame = 1ms;
  // The datagrams are all there is.
  app.Hosts().Close(Host::WebSocket);
  app.Hosts().Close(Host::Api);
  app.Restart();

  for (int level = 0; level < levels; ++level) {
    ASSERT_NO_THROW(journeys::WinLevel(app)) << "Level " << level + 5;
    journeys::GoOn(app);
    if (level == 0) {
      // Out of reach for longer than the connection waits, so that the next answers come over a
      // new one.
      link->Cut(true);
      app.Advance(6s);
      link->Cut(false);
    }
  }
  const int internal = LevelLoader::Instance().InternalLevel();
  const bool caughtUp = app.RunUntilPeer(
      [&] { return app.Hosts().Attribute(1, "trueLevel") == base::Value(internal + 1); });
  EXPECT_TRUE(caughtUp) << "The server does not have the progress";
  EXPECT_TRUE(app.log.Has("OnConnectionFailed") ||
              !support::Events("metrics", "Server disconnect").empty())
      << "The cut link went unnoticed";

  const std::vector<int> ids = AnsweredIds(app.log);
  EXPECT_FALSE(ids.empty());
  std::map<int, int> answers;
  for (const int id : ids) ++answers[id];
  for (const auto& [id, count] : answers) EXPECT_EQ(count, 1) << "Request " << id;
  // Ids go on counting over a new connection, so the answers never go back.
  EXPECT_TRUE(std::ranges::is_sorted(ids));
  fmt::print("{0} datagrams passed, {1} lost; {2} answers; {3} connections\n", link->Passed(),
             link->Lost(), ids.size(), app.log.Count("Client connection opened"));
}

}  // namespace
