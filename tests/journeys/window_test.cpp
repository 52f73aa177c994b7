// The shipped game in a window on a virtual display, played with clicks. The same game runs in
// the test as well, on the same window size, to tell where each thing is on screen.
#include "tests/journeys/window.h"

#include <thread>

#include <gtest/gtest.h>

#include "engine/scene/application.h"
#include "engine/ui/touchable.h"
#include "game/play/level_loader.h"
#include "game/play/session/difference_checker.h"
#include "tests/journeys/journey.h"
#include "tests/support/net/scripted_http.h"

namespace {

using engine::Vec2;
using journeys::GameWindow;
using journeys::VirtualDisplay;
using journeys::WaitForLog;
using support::TestApp;

constexpr Vec2 kPictureSize{800, 500};

// Where a player taps the next zone to find, in window pixels; the zones count from the
// picture's lower-left corner.
Vec2 NextZoneSpot(TestApp& twin) {
  const auto& level = base::Require(LevelLoader::Instance().GetLevelData(), "The level");
  const auto zone = std::ranges::find_if(level.shapes, [](const Shape& s) { return !s.hasFinded; });
  if (zone == level.shapes.end()) throw std::runtime_error("Every zone is found");
  // The inside spot nearest the middle of the zone, well away from its edges.
  Vec2 middle;
  for (const PointModel& point : zone->points) {
    middle = middle + Vec2{static_cast<float>(point.x), static_cast<float>(point.y)};
  }
  middle = middle / static_cast<float>(std::max<std::size_t>(zone->points.size(), 1));
  std::optional<Vec2> pixel;
  float nearest = 1e9F;
  for (int row = 1; row < 32; ++row) {
    for (int column = 1; column < 32; ++column) {
      const Vec2 spot{static_cast<float>(zone->x) + static_cast<float>(zone->width) * column / 32,
                      kPictureSize.y - static_cast<float>(zone->y) -
                          static_cast<float>(zone->height) * row / 32};
      const Vec2 away = spot - middle;
      const float distance = away.x * away.x + away.y * away.y;
      if (distance < nearest &&
          DifferenceChecker::IsPointInsidePolygon(spot.x, spot.y, zone->points)) {
        nearest = distance;
        pixel = spot;
      }
    }
  }
  const engine::Rect rect = base::Require(twin.Visible("Picture1"), "The picture").WorldRect();
  const Vec2 size = rect.max - rect.min;
  const Vec2 at = pixel.value_or(Vec2{});
  return rect.min + Vec2{at.x * size.x / kPictureSize.x, at.y * size.y / kPictureSize.y};
}

// Clicks the point twice, as a player whose first click came too early does: a second click on
// a difference already found, or on a hint, costs nothing.
void ClickTwice(GameWindow& game, Vec2 point) {
  game.Click(point);
  std::this_thread::sleep_for(400ms);
  game.Click(point);
}

// Clicks the object in the window, and taps it in the twin.
void Click(GameWindow& game, TestApp& twin, std::string_view name, bool twice = false) {
  ASSERT_TRUE(twin.RunUntil([&] { return support::Reachable(name).has_value(); }, 10s)) << name;
  const Vec2 point = twin.Visible(name)->WorldRect().Center();
  twice ? ClickTwice(game, point) : game.Click(point);
  twin.TapAt(point);
}

// Sanitizers check the whole heap on the way out, which takes longer than the game does.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr auto kQuitLimit = 4s;
#else
constexpr auto kQuitLimit = 1s;
#endif
#else
constexpr auto kQuitLimit = 1s;
#endif

std::string Since(std::chrono::steady_clock::time_point start) {
  const auto time = std::chrono::steady_clock::now() - start;
  return fmt::format("{0} ms", std::chrono::duration_cast<std::chrono::milliseconds>(time).count());
}

void Pause(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

TEST(RealWindow, ALevelWonWithClicksIsThereAtTheNextStart) {
  const VirtualDisplay display;
  ASSERT_TRUE(display.Works()) << "No virtual display could be started";
  const support::TempDir folder;
  const base::Path data = folder / "data";
  TestApp twin;

  {
    GameWindow game(display, data);
    ASSERT_TRUE(game.WaitForWindow()) << game.Errors();
    engine::Application::SetScreenSize(game.Size());
    twin.Player().StartLevel();
    // The first level starts by itself, with the tutorial; the shutter opens on it.
    ASSERT_TRUE(WaitForLog(data, "DoStartLevel 1"));
    Pause(2s);
    game.Screenshot("window-tutorial");
    Click(game, twin, "TutorialTap/Second", true);
    Pause(2s);
    game.Screenshot("window-hint");
    Click(game, twin, "TutorialHint/UseHint", true);
    twin.Advance(2s);
    Pause(2s);
    game.Screenshot("window-hinted");
    while (twin.Player().ZonesLeft() > 0) {
      ClickTwice(game, NextZoneSpot(twin));
      twin.Player().Find();
      Pause(500ms);
    }
    game.Screenshot("window-found");
    ASSERT_TRUE(WaitForLog(data, "Победа на уровне 1"));
    ASSERT_TRUE(twin.RunUntil([&] { return support::Reachable("WinPopup/Next").has_value(); }));
    Pause(2s);
    const auto closed = std::chrono::steady_clock::now();
    game.Close();
    EXPECT_EQ(game.WaitForExit(5s), 0) << game.Errors();
    EXPECT_LE(std::chrono::steady_clock::now() - closed, kQuitLimit) << Since(closed);
  }

  GameWindow game(display, data);
  ASSERT_TRUE(game.WaitForWindow()) << game.Errors();
  EXPECT_TRUE(WaitForLog(data, "post VisualLevel = 1 InternalLevel = 1"));
  twin.Restart();
  engine::Application::SetScreenSize(game.Size());
  ASSERT_TRUE(twin.WaitForMenu());
  Pause(2s);
  Click(game, twin, "Menu/Start");
  EXPECT_TRUE(WaitForLog(data, "DoStartLevel 2"));
  game.Close();
  EXPECT_EQ(game.WaitForExit(5s), 0) << game.Errors();
}

}  // namespace

namespace {

struct Moment {
  const char* name;
  // Real time after the window shows.
  std::chrono::milliseconds after;
  // What the player opens first, if anything.
  const char* opens = nullptr;
  // Every host takes the game's requests and never answers.
  bool hungHosts = false;
};

// A deployment whose every host is `host`.
base::Path HungDeployment(const base::Path& folder, const support::ScriptedHttp& host) {
  const std::string root = host.Url();
  const std::string port = root.substr(root.rfind(':') + 1);
  const base::Path file = folder / "deployment.json";
  base::WriteFile(
      file, fmt::format(R"({{"content_hosts": ["{0}", "{0}"], "remote_config_url": "{0}/config",
    "live_backend": {{"socket_hosts": ["ws://127.0.0.1:{1}"], "udp_port": {1}, "log_host": "{0}"}},
    "development_backend": {{"socket_hosts": ["ws://127.0.0.1:{1}"], "udp_port": {1}}}}})",
                        root, port));
  return file;
}

class Quitting : public testing::TestWithParam<Moment> {};

// Closing the window ends the game at once, with success, whatever it is doing.
TEST_P(Quitting, EndsTheGameWithinASecond) {
  const Moment moment = GetParam();
  const VirtualDisplay display;
  ASSERT_TRUE(display.Works()) << "No virtual display could be started";
  const support::TempDir folder;
  std::optional<TestApp> twin;
  support::ScriptedHttp hung;
  hung.Otherwise([](const auto&) {
    return support::ScriptedHttp::Answer{.fault = support::ScriptedHttp::Fault::Silence};
  });
  std::vector<std::string> arguments;
  if (moment.hungHosts) arguments = {"--deployment", HungDeployment(folder.Path(), hung).string()};
  GameWindow game(display, folder / "data", arguments);
  ASSERT_TRUE(game.WaitForWindow()) << game.Errors();
  if (moment.opens) {
    twin.emplace();
    engine::Application::SetScreenSize(game.Size());
    twin->Player().StartLevel();
    ASSERT_TRUE(WaitForLog(folder / "data", "DoStartLevel 1"));
    Pause(2s);
    Click(game, *twin, moment.opens);
  }
  Pause(moment.after);
  const auto closed = std::chrono::steady_clock::now();
  game.Close();
  EXPECT_EQ(game.WaitForExit(5s), 0) << game.Errors();
  EXPECT_LE(std::chrono::steady_clock::now() - closed, kQuitLimit) << Since(closed);
  if (moment.hungHosts) EXPECT_GT(hung.Count("/"), 0) << "The game asked no host";
  fmt::print("The game ended {0} after the window was closed\n", Since(closed));
}

INSTANTIATE_TEST_SUITE_P(Journeys, Quitting,
                         testing::Values(Moment{"AsItOpens", 0ms}, Moment{"Connecting", 150ms},
                                         Moment{"Loading", 600ms},
                                         Moment{"InThePauseWindow", 300ms, "Header/Pause"},
                                         Moment{"InTheExitQuestion", 300ms, "Header/Home"},
                                         Moment{"WhileNoHostAnswers", 2500ms, nullptr, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The shipped game killed with kill -9 in the middle of a level starts again on its data folder.
TEST(RealWindow, AGameKilledInALevelStartsAgain) {
  const VirtualDisplay display;
  ASSERT_TRUE(display.Works()) << "No virtual display could be started";
  const support::TempDir folder;
  const base::Path data = folder / "data";
  {
    GameWindow game(display, data);
    ASSERT_TRUE(game.WaitForWindow()) << game.Errors();
    ASSERT_TRUE(WaitForLog(data, "DoStartLevel 1"));
    Pause(1s);
    game.Kill();
  }
  GameWindow game(display, data);
  ASSERT_TRUE(game.WaitForWindow()) << game.Errors();
  EXPECT_TRUE(WaitForLog(data, "post VisualLevel = 0 InternalLevel = 0", 20s, 2)) << game.Errors();
  EXPECT_TRUE(WaitForLog(data, "DoStartLevel 1", 20s, 2)) << game.Errors();
  game.Close();
  EXPECT_EQ(game.WaitForExit(5s), 0) << game.Errors();
}

}  // namespace
