// The game and the backend over a link that loses a quarter of the datagrams, repeats a quarter
// and reorders a quarter, and is cut off for a while. Every request is answered once and in order,
// also over the connection that follows the cut, or went out over a connection whose loss is
// reported; none is lost unheard. Play goes on, and the server has the progress in the end.
#include <map>
#include <set>

#include <fmt/core.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "base/text.h"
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

// What became of each request that the client sent, by its id, as the log tells it.
struct Fates {
  // Neither answered nor lost with a connection yet.
  std::set<int> waiting;
  // Sent over a connection that then closed; the requests behind them hear of that.
  std::set<int> lostWithConnection;
  // Answers to no request still waiting: ones never sent, already answered or given up.
  std::vector<int> strays;
};

Fates FatesOf(const support::LogCapture& log) {
  constexpr std::string_view kSent[] = {"SendRequest - ", "Request batched - "};
  constexpr std::string_view kAnswer = "ProcessMessage - ";
  Fates fates;
  for (const std::string& line : log.Lines()) {
    if (base::Contains(line, "Client connection closed")) {
      fates.lostWithConnection.merge(fates.waiting);
    } else if (const auto answer = line.find(kAnswer); answer != std::string::npos) {
      const int id = std::atoi(line.c_str() + answer + kAnswer.size());
      if (id > 0 && fates.waiting.erase(id) == 0) fates.strays.push_back(id);
    } else if (std::ranges::any_of(kSent, [&](auto kind) { return base::Contains(line, kind); })) {
      // The message's own id comes after its data.
      const auto id = line.rfind("\"id\":");
      if (id != std::string::npos) fates.waiting.insert(std::atoi(line.c_str() + id + 5));
    }
  }
  return fates;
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

  // Every request is answered, or the connection it went out on is lost, which the requests hear
  // of; none is dropped while its connection stays up.
  EXPECT_TRUE(app.RunUntilPeer([&] { return FatesOf(app.log).waiting.empty(); }, 30s))
      << "Requests never answered on a live connection: "
      << fmt::format("{0}", fmt::join(FatesOf(app.log).waiting, ", "));
  const Fates fates = FatesOf(app.log);
  EXPECT_TRUE(fates.strays.empty())
      << "Answers to no waiting request: " << fmt::format("{0}", fmt::join(fates.strays, ", "));

  const std::vector<int> ids = AnsweredIds(app.log);
  EXPECT_FALSE(ids.empty());
  std::map<int, int> answers;
  for (const int id : ids) ++answers[id];
  for (const auto& [id, count] : answers) EXPECT_EQ(count, 1) << "Request " << id;
  // Ids go on counting over a new connection, so the answers never go back.
  EXPECT_TRUE(std::ranges::is_sorted(ids));
  fmt::print(
      "{0} datagrams passed, {1} lost; {2} answers, {3} requests lost with a connection; {4} "
      "connections\n",
      link->Passed(), link->Lost(), ids.size(), fates.lostWithConnection.size(),
      app.log.Count("Client connection opened"));
}

}  // namespace
