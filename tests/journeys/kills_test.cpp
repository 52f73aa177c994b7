// The game is killed with kill -9 at random moments of play. At the next start it opens, every
// level whose win popup had appeared is finished, and the visual level counts the finished ones.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/storage/settings.h"
#include "game/foundation/game_state.h"
#include "game/foundation/settings_keys.h"
#include "game/play/level_loader.h"
#include "tests/journeys/journey.h"

namespace {

using support::TestApp;

// Plays on the data folder until it is killed, and writes the number of each level whose win
// popup has appeared to `reports`. Runs in a process of its own.
[[noreturn]] void PlayUntilKilled(const base::Path& data, int reports, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  TestApp app;
  app.host.dataPath = data;
  app.Restart();
  for (;;) {
    // The report goes out as soon as the popup shows, so that a kill right after it is checked.
    const auto report = [&] {
      const std::string won = fmt::format("{0}\n", LevelLoader::Instance().InternalLevel() - 1);
      if (write(reports, won.data(), won.size()) < 0) std::_Exit(1);
    };
    journeys::WinLevel(app,
                       {.misses = static_cast<int>(random() % 3 == 0), .winPopupShown = report});
    // Now and then the player waits on the win popup before going on.
    if (random() % 4 == 0) app.Advance(std::chrono::milliseconds(random() % 3000));
    journeys::GoOn(app);
  }
}

// Reads reports into `text` until a whole one is there or `limit` has passed.
void AwaitReport(int reports, std::string& text, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  char buffer[256];
  while (text.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    pollfd ready{.fd = reports, .events = POLLIN, .revents = 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return;
    const ssize_t read = ::read(reports, buffer, sizeof buffer);
    if (read <= 0) return;
    text.append(buffer, static_cast<std::size_t>(read));
  }
}

std::vector<int> ReadReports(int reports, std::string text) {
  char buffer[256];
  for (ssize_t read = 0; (read = ::read(reports, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(read));
  }
  std::vector<int> levels;
  for (std::size_t at = 0, end = 0; (end = text.find('\n', at)) != std::string::npos;
       at = end + 1) {
    levels.push_back(std::atoi(text.c_str() + at));
  }
  return levels;
}

TEST(Kills, NoWonLevelIsLostAndTheVisualLevelCountsTheFinishedOnes) {
  std::mt19937_64 random = journeys::JourneyRandom();
  const int kills = journeys::JourneyLength(3);
  const support::TempDir folder;
  const base::Path data = folder / "data";
  const base::Path scratch = folder / "scratch";
  std::filesystem::create_directories(scratch);
  std::vector<int> won;

  for (int kill = 0; kill < kills; ++kill) {
    SCOPED_TRACE(fmt::format("Kill {0}", kill + 1));
    int reports[2];
    ASSERT_EQ(pipe(reports), 0);
    const std::uint64_t seed = random();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(reports[0]);
      // What the killed game leaves behind stays in the test's folder.
      setenv("TMPDIR", scratch.c_str(), 1);
      try {
        PlayUntilKilled(data, reports[1], seed);
      } catch (...) {
        std::_Exit(2);
      }
    }
    close(reports[1]);
    // The first kill falls after a first win, however slow the build, so that the run has wins
    // to check; the others fall anywhere.
    std::string text;
    if (kill == 0) AwaitReport(reports[0], text, std::chrono::minutes(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(50 + random() % 1500));
    ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Anything but the kill itself, a crash or an abort of the player as much as an exit, fails.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << (WIFSIGNALED(status) ? fmt::format("The player died of signal {0}", WTERMSIG(status))
                                : fmt::format("The player gave up with {0}", WEXITSTATUS(status)));
    for (const int level : ReadReports(reports[0], std::move(text))) won.push_back(level);
    close(reports[0]);

    TestApp app;
    app.host.dataPath = data;
    app.Restart();
    journeys::DeclineOffers(app);
    ASSERT_NO_THROW(app.Player().StartLevel()) << "The game does not open after the kill";
    const auto states = GameState::Instance().ByLevel();
    for (const int level : won) {
      EXPECT_TRUE(states.contains(level) && states.at(level).IsCompleted()) << "Level " << level;
    }
    const auto finished =
        std::ranges::count_if(states, [](const auto& state) { return state.second.IsCompleted(); });
    EXPECT_EQ(LevelLoader::Instance().VisualLevel(), finished);
    EXPECT_EQ(engine::Settings::GetInt(Keys::kCurrentLevel), finished);
    if (testing::Test::HasFailure()) break;
  }
  // A run in which no level was won checks nothing.
  EXPECT_FALSE(won.empty()) << "No level was won in " << kills << " kills";
  fmt::print("{0} kills, {1} levels won\n", kills, won.size());
}

}  // namespace
