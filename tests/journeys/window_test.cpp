// The shipped game in a window on a virtual display, played with clicks. The same game runs in
// the test as well, on the same window size, to tell where each thing is on screen.
#include "tests/journeys/window.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/scene/application.h"
#include "engine/storage/settings.h"
#include "engine/ui/touchable.h"
#include "game/foundation/game_state.h"
#include "game/foundation/settings_keys.h"
#include "game/play/level_data.h"
#include "game/play/level_loader.h"
#include "game/play/session/difference_checker.h"
#include "game/play/session/level_controller.h"
#include "game/scenes/theme.h"
#include "tests/journeys/journey.h"
#include "tests/support/net/scripted_http.h"

namespace {

using engine::Vec2;
using journeys::GameWindow;
using journeys::NewLog;
using journeys::VirtualDisplay;
using journeys::WaitForLog;
using support::ScriptedHttp;
using support::TestApp;
using Clock = std::chrono::steady_clock;

constexpr Vec2 kPictureSize{800, 500};

// Where a player taps the zone, in window pixels: the inside spot nearest its middle, well away
// from its edges. The zones count from the picture's lower-left corner.
Vec2 ZoneSpot(TestApp& twin, const Shape& zone) {
  Vec2 middle;
  for (const PointModel& point : zone.points) {
    middle = middle + Vec2{static_cast<float>(point.x), static_cast<float>(point.y)};
  }
  middle = middle / static_cast<float>(std::max<std::size_t>(zone.points.size(), 1));
  std::optional<Vec2> pixel;
  float nearest = 1e9F;
  for (int row = 1; row < 32; ++row) {
    for (int column = 1; column < 32; ++column) {
      const Vec2 spot{
          static_cast<float>(zone.x) + static_cast<float>(zone.width) * column / 32,
          kPictureSize.y - static_cast<float>(zone.y) - static_cast<float>(zone.height) * row / 32};
      const Vec2 away = spot - middle;
      const float distance = away.x * away.x + away.y * away.y;
      if (distance < nearest &&
          DifferenceChecker::IsPointInsidePolygon(spot.x, spot.y, zone.points)) {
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

const Level& LevelOnScreen() {
  return base::Require(LevelLoader::Instance().GetLevelData(), "The level");
}

// Where a player taps the next zone to find.
Vec2 NextZoneSpot(TestApp& twin) {
  const auto& shapes = LevelOnScreen().shapes;
  const auto zone = std::ranges::find_if(shapes, [](const Shape& s) { return !s.hasFinded; });
  if (zone == shapes.end()) throw std::runtime_error("Every zone is found");
  return ZoneSpot(twin, *zone);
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

// Waits in real time until `done` holds; false when it does not within `limit`. `beat` is called
// at each look, and may throw to end the wait.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit,
             const std::function<void()>& beat = {}) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    if (beat) beat();
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
}

// The card of the popup, in window pixels, once it has opened in the twin.
engine::Rect CardOf(TestApp& twin, std::string_view popup) {
  const std::string card = fmt::format("{0}/Card", popup);
  if (!twin.RunUntil([&] { return twin.Shows(card); }, 10s)) {
    throw std::runtime_error(fmt::format("The twin shows no {0}", popup));
  }
  // The card springs up, a little beyond its size and back.
  twin.Advance(1s);
  return base::Require(twin.Visible(card), "The card").WorldRect();
}

// Whether the window shows that card: paper all down both of its sides, just inside them, and
// none just outside the card, where the screen lies dimmed. Another popup's card, or this one
// while it still opens, does not pass.
bool ShowsCard(const engine::Bitmap& shot, const engine::Rect& card) {
  const auto paper = [&](float x, float y) {
    const auto column = static_cast<int>(x);
    const int row = shot.height - 1 - static_cast<int>(y);
    if (column < 0 || row < 0 || column >= shot.width || row >= shot.height) return false;
    const engine::Pixel pixel = shot.Row(row)[column];
    const auto near = [](engine::Pixel value, float wanted) {
      return std::abs(static_cast<int>(value & 0xFF) -
                      static_cast<int>(std::lround(wanted * 255))) <= 8;
    };
    return near(pixel >> 16, theme::kPaper.r) && near(pixel >> 8, theme::kPaper.g) &&
           near(pixel, theme::kPaper.b);
  };
  const Vec2 size = card.max - card.min;
  const float inset = size.x * 0.03F;
  for (int step = 0; step <= 20; ++step) {
    const float y = std::clamp(card.min.y + size.y * static_cast<float>(step) / 20,
                               card.min.y + inset, card.max.y - inset);
    if (!paper(card.min.x + inset, y) || !paper(card.max.x - inset, y)) return false;
    if (paper(card.min.x - inset, y) || paper(card.max.x + inset, y)) return false;
  }
  return !paper(card.min.x + inset, card.max.y + inset) &&
         !paper(card.max.x - inset, card.min.y - inset);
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

// The game opens its display with an empty compose table, which no program that it starts may
// inherit: here the one that the bus library starts to find the desktop's message bus, as it does
// where none is known, which a bus that it started would pass on to every program of its own.
TEST(RealWindow, ProgramsThatTheGameStartsKeepThePlayersComposeTable) {
  // The system's own would come first, and start a bus for the test.
  if (std::filesystem::exists("/usr/bin/dbus-launch")) GTEST_SKIP() << "dbus-launch is installed";
  const VirtualDisplay display;
  ASSERT_TRUE(display.Works()) << "No virtual display could be started";
  const support::TempDir folder;
  const base::Path bin = folder / "bin";
  const base::Path seen = folder / "seen.txt";
  std::filesystem::create_directories(bin);
  base::WriteFile(bin / "dbus-launch",
                  fmt::format("#!/bin/sh\n/usr/bin/env > '{0}'\nexit 1\n", seen.string()));
  std::filesystem::permissions(bin / "dbus-launch", std::filesystem::perms::owner_all);

  GameWindow game(display, folder / "data", {},
                  {{"PATH", bin.string()}, {"DBUS_SESSION_BUS_ADDRESS", "autolaunch:"}});
  ASSERT_TRUE(game.WaitForWindow()) << game.Errors();
  game.Close();
  EXPECT_EQ(game.WaitForExit(5s), 0) << game.Errors();
  const std::optional<std::string> environment = base::ReadText(seen);
  if (!environment) GTEST_SKIP() << "The game looked for no message bus";
  EXPECT_EQ(environment->find("XCOMPOSEFILE=/dev/null"), std::string::npos) << *environment;
}

// Hosts that the game may be pointed at in place of its own. Each takes the game's requests and
// never answers, so that the test sees from outside what the game is waiting on.
enum Deaf : unsigned { kNone = 0, kBackend = 1, kContent = 2, kConfig = 4 };

struct DeafHosts {
  DeafHosts() {
    for (ScriptedHttp* host : {&socket, &content, &config}) {
      host->Otherwise([](const auto&) { return ScriptedHttp::Answer{.fault = Silence}; });
    }
  }

  // A deployment of these hosts only; the others are unset, which the game takes as unreachable.
  base::Path Deployment(const base::Path& folder, unsigned deaf) const {
    std::vector<std::string> members;
    if (deaf & kBackend) {
      const std::string root = socket.Url();
      const std::string backend =
          fmt::format(R"({{"socket_hosts": ["ws://127.0.0.1:{0}"], "udp_port": {1}}})",
                      root.substr(root.rfind(':') + 1), udp.Port());
      members.push_back(fmt::format(R"("live_backend": {0})", backend));
      members.push_back(fmt::format(R"("development_backend": {0})", backend));
    }
    if (deaf & kContent) {
      members.push_back(fmt::format(R"("content_hosts": ["{0}", "{0}"])", content.Url()));
    }
    if (deaf & kConfig) {
      members.push_back(fmt::format(R"("remote_config_url": "{0}")", config.Url("/config")));
    }
    const base::Path file = folder / "deployment.json";
    base::WriteFile(file, fmt::format("{{{0}}}", fmt::join(members, ", ")));
    return file;
  }

  // Whether the game waits on every one of those hosts now: the backend has heard its handshake,
  // and the others hold a request of it whose connection it keeps open.
  bool Waited(unsigned deaf) {
    return (!(deaf & kBackend) || udp.Heard() > 0) && (!(deaf & kContent) || content.Held() > 0) &&
           (!(deaf & kConfig) || config.Held() > 0);
  }

  static constexpr auto Silence = ScriptedHttp::Fault::Silence;
  journeys::DeafUdpHost udp;
  ScriptedHttp socket;
  ScriptedHttp content;
  ScriptedHttp config;
};

struct Moment {
  const char* name;
  // The hosts that the game is pointed at, all deaf; with none it runs its own, which answer.
  unsigned deaf = kNone;
  // What the player clicks first, if anything, and the popup that this opens.
  const char* opens = nullptr;
  const char* popup = nullptr;
};

// Clicks what opens the popup, in the window and in the twin, until the window shows the popup's
// card. A click that came before the level took clicks is not taken, and is made again.
bool OpenPopup(GameWindow& game, TestApp& twin, const Moment& moment) {
  Click(game, twin, moment.opens);
  const engine::Rect card = CardOf(twin, moment.popup);
  const auto shown = [&] { return ShowsCard(game.Capture(), card); };
  if (WaitFor(shown, 3s)) return true;
  game.Click(support::Reachable(moment.opens).value_or(card.Center()));
  return WaitFor(shown, 3s);
}

void PrintTo(const Moment& moment, std::ostream* out) { *out << moment.name; }

class Quitting : public testing::TestWithParam<Moment> {};

// Closing the window ends the game at once, with success, whatever it is doing. What it is doing
// is seen from outside it, just before the close: the hosts that it waits on, or its window.
TEST_P(Quitting, EndsTheGameWithinASecond) {
  const Moment moment = GetParam();
  const VirtualDisplay display;
  ASSERT_TRUE(display.Works()) << "No virtual display could be started";
  const support::TempDir folder;
  const base::Path data = folder / "data";
  DeafHosts hosts;
  std::vector<std::string> arguments;
  if (moment.deaf != kNone) {
    arguments = {"--deployment", hosts.Deployment(folder.Path(), moment.deaf).string()};
  }
  const NewLog log(data);
  GameWindow game(display, data, arguments);
  ASSERT_TRUE(game.WaitForWindow()) << game.Errors();
  std::optional<TestApp> twin;
  bool doing = true;
  if (moment.opens) {
    twin.emplace();
    engine::Application::SetScreenSize(game.Size());
    twin->Player().StartLevel();
    ASSERT_TRUE(log.WaitFor("DoStartLevel 1"));
    Pause(1s);
    doing = OpenPopup(game, *twin, moment);
  } else if (moment.deaf != kNone) {
    doing = WaitFor([&] { return hosts.Waited(moment.deaf); }, 20s);
  }
  const auto closed = std::chrono::steady_clock::now();
  game.Close();
  EXPECT_EQ(game.WaitForExit(5s), 0) << game.Errors();
  EXPECT_LE(std::chrono::steady_clock::now() - closed, kQuitLimit) << Since(closed);
  // With nothing to wait on, the close has come while the game opened when the first level had
  // not started by the time the game ended.
  if (!moment.opens && moment.deaf == kNone) doing = log.Count("DoStartLevel") == 0;
  EXPECT_TRUE(doing) << "The game was not " << moment.name << " when its window was closed";
  fmt::print("The game ended {0} after the window was closed\n", Since(closed));
}

INSTANTIATE_TEST_SUITE_P(
    Journeys, Quitting,
    testing::Values(Moment{"AsItOpens"}, Moment{"Connecting", kBackend},
                    Moment{"Downloading", kContent},
                    Moment{"InThePauseWindow", kNone, "Header/Pause", "SettingsPopup"},
                    Moment{"InTheExitQuestion", kNone, "Header/Home", "ExitPopup"},
                    Moment{"WhileNoHostAnswers", kBackend | kContent | kConfig}),
    [](const auto& info) { return std::string(info.param.name); });

// Thrown by the player's waits once the moment of the kill has come.
struct KillDue {};

// Where play has come, for a kill that waits for it.
enum class Stage {
  // The game has taken the last find: the win is being saved and played.
  Found,
  // The window shows the win popup.
  Won,
};

// The shipped game and its twin on the same level, and the moment at which the game is killed.
// The player clicks in the window where the twin shows things, and taps the twin alike.
struct Mirror {
  GameWindow& game;
  TestApp& twin;
  const NewLog& log;
  std::optional<Clock::time_point> killAt;
  // Told of each stage as play reaches it.
  std::function<void(Stage)> reached;

  void Beat() const {
    if (killAt && Clock::now() >= *killAt) throw KillDue{};
  }
  bool Until(const std::function<bool()>& done, std::chrono::milliseconds limit) const {
    return WaitFor(done, limit, [this] { Beat(); });
  }
  void Wait(std::chrono::milliseconds time) const {
    Until([] { return false; }, time);
  }
  bool Shows(const engine::Rect& card) const { return ShowsCard(game.Capture(), card); }
};

// Takes a button of the popup that both show, clicking again while the window still shows the
// popup.
void Take(Mirror& play, std::string_view popup, std::string_view button) {
  const engine::Rect card = CardOf(play.twin, popup);
  if (!play.Until([&] { return play.Shows(card); }, 10s)) {
    throw std::runtime_error(fmt::format("The window shows no {0}", popup));
  }
  const std::string name = fmt::format("{0}/{1}", popup, button);
  const Vec2 point = base::Require(support::Reachable(name), "The button");
  play.twin.TapAt(point);
  for (int click = 0; click < 3; ++click) {
    play.game.Click(point);
    if (play.Until([&] { return !play.Shows(card); }, 3s)) return;
  }
  throw std::runtime_error(fmt::format("The window's {0} does not close", popup));
}

// Runs the twin until it shows the menu, a level, or the social offer that comes before them.
bool Settle(TestApp& twin) {
  return twin.RunUntil(
      [&] {
        const auto* controller = Scene::Find<LevelController>();
        return twin.Shows("SocialOfferPopup/Decline") ||
               support::Reachable("Menu/Start").has_value() ||
               (controller && controller->InLevel());
      },
      120s);
}

// The social offer, when the twin makes it, is declined in both.
void DeclineOffers(Mirror& play) {
  Settle(play.twin);
  if (play.twin.Shows("SocialOfferPopup/Decline")) Take(play, "SocialOfferPopup", "Decline");
}

void StartFromMenu(Mirror& play) {
  if (!play.twin.WaitForMenu()) throw std::runtime_error("The twin shows no menu");
  // The start button takes clicks a moment after the menu shows.
  play.Wait(1s);
  const int started = play.log.Count("DoStartLevel");
  const Vec2 point = base::Require(support::Reachable("Menu/Start"), "The start button");
  play.twin.TapAt(point);
  for (int click = 0; click < 3; ++click) {
    play.game.Click(point);
    if (play.Until([&] { return play.log.Count("DoStartLevel") > started; }, 3s)) return;
  }
  throw std::runtime_error("The window's start button starts no level");
}

// Finds every zone of the level with clicks, and takes the win popup's next once the window has
// shown it. Adds the level to `won` as soon as the window shows its win popup.
void WinLevel(Mirror& play, std::vector<int>& won) {
  TestApp& twin = play.twin;
  twin.Player().WaitForLevel();
  const int level = LevelLoader::Instance().InternalLevel();
  std::vector<Vec2> spots;
  for (const Shape& zone : LevelOnScreen().shapes) spots.push_back(ZoneSpot(twin, zone));
  while (twin.Player().ZonesLeft() > 0) twin.Player().Find();
  const engine::Rect card = CardOf(twin, "WinPopup");
  const bool rating = twin.RunUntil([&] { return twin.Shows("RatingPopup"); }, 1s);
  // The rating prompt comes up over the win popup only once that has shown.
  const std::optional<engine::Rect> ratingCard =
      rating ? std::optional(CardOf(twin, "RatingPopup")) : std::nullopt;
  const auto shown = [&] { return play.Shows(card) || (ratingCard && play.Shows(*ratingCard)); };
  // The shutter opens on the level meanwhile. Clicks before it has are not taken, and a click on
  // a difference already found costs nothing, so every zone is clicked again until the game logs
  // the win; after that the clicks would fall on the win popup.
  constexpr std::string_view kWin = "Победа на уровне";
  const int wins = play.log.Count(kWin);
  play.Wait(1s);
  for (int round = 0;; ++round) {
    if (round == 4) throw std::runtime_error("The window's level is not won");
    for (const Vec2 spot : spots) {
      play.game.Click(spot);
      play.Wait(50ms);
    }
    if (play.Until([&] { return play.log.Count(kWin) > wins; }, 3s)) break;
  }
  play.reached(Stage::Found);
  if (!play.Until(shown, 20s)) throw std::runtime_error("The window shows no win popup");
  won.push_back(level);
  play.reached(Stage::Won);
  if (rating) Take(play, "RatingPopup", "Cancel");
  Take(play, "WinPopup", "Next");
}

// Plays on from the menu, level after level, until the kill is due.
void PlayUntilKilled(Mirror& play, std::vector<int>& won) {
  DeclineOffers(play);
  StartFromMenu(play);
  for (;;) {
    DeclineOffers(play);
    WinLevel(play, won);
  }
}

// The settings store of one data folder, put in another one.
void CopySettings(const base::Path& from, const base::Path& to) {
  std::filesystem::create_directories(to);
  for (const char* name : {"settings.db", "settings.db-wal", "settings.db-shm"}) {
    std::filesystem::remove(to / name);
    if (std::filesystem::exists(from / name)) std::filesystem::copy_file(from / name, to / name);
  }
}

// The shipped game is killed with kill -9 at random moments of play. At the next start it opens,
// every level whose win popup the window had shown is finished, and the visual level counts the
// finished ones.
TEST(RealWindow, AGameKilledAtRandomMomentsKeepsEveryWonLevel) {
  std::mt19937_64 random = journeys::JourneyRandom();
  const int kills = journeys::JourneyLength(3);
  const VirtualDisplay display;
  ASSERT_TRUE(display.Works()) << "No virtual display could be started";
  const support::TempDir folder;
  const base::Path data = folder / "data";
  // The game starts where the twin does, past the first level, so that no tutorial slows the
  // clicks. The twin never reaches a backend: its account would not be the game's.
  TestApp twin({.level = 1, .online = false});
  for (const local::Host host : {local::Host::PrimaryContent, local::Host::FallbackContent,
                                 local::Host::Config, local::Host::Terms}) {
    twin.Hosts().Open(host);
  }
  twin.Quit();
  CopySettings(twin.dataDir.Path(), data);
  twin.Restart();
  std::vector<int> won;
  long finished = 1;

  for (int start = 0; start <= kills; ++start) {
    SCOPED_TRACE(start == 0 ? std::string("The first start")
                            : fmt::format("The start after kill {0}", start));
    const NewLog log(data);
    GameWindow game(display, data);
    ASSERT_TRUE(game.WaitForWindow()) << game.Errors();
    const auto shown = Clock::now();
    engine::Application::SetScreenSize(game.Size());
    EXPECT_TRUE(log.WaitFor(fmt::format("post VisualLevel = {0} InternalLevel = ", finished)))
        << log.Text().substr(0, 4000);
    if (start == kills) {
      game.Close();
      EXPECT_EQ(game.WaitForExit(5s), 0) << game.Errors();
      break;
    }

    // The first kill falls in the first win popup, however slow the build, so that the run has
    // wins to check. The others fall anywhere, or in the moments around a win that matter most.
    const auto pick = [&](int most) { return std::chrono::milliseconds(random() % most); };
    const int kind = start == 0 ? 2 : static_cast<int>(random() % 3);
    const char* const kinds[] = {"anywhere", "after the last find", "in the win popup"};
    Mirror play{game, twin, log, std::nullopt, [&](Stage stage) {
                  if (play.killAt) return;
                  if (kind == 1 && stage == Stage::Found) play.killAt = Clock::now() + pick(2000);
                  if (kind == 2 && stage == Stage::Won) play.killAt = Clock::now() + pick(1500);
                }};
    if (kind == 0) play.killAt = Clock::now() + 100ms + pick(8000);
    try {
      PlayUntilKilled(play, won);
    } catch (const KillDue&) {
    } catch (const std::exception& error) {
      game.Screenshot(fmt::format("window-stuck-{0}", start + 1));
      ADD_FAILURE() << error.what();
    }
    game.Kill();
    fmt::print("Kill {0}, {1}: {2} after the window showed, {3} levels won so far\n", start + 1,
               kinds[kind], Since(shown), won.size());
    if (testing::Test::HasFailure()) break;

    // The twin starts on a copy of what the kill left, and reads the progress there. The copies
    // take turns, so that the twin never runs on the one that is made.
    const base::Path copy = folder / (start % 2 == 0 ? "twin-a" : "twin-b");
    std::filesystem::remove_all(copy);
    CopySettings(data, copy);
    twin.host.dataPath = copy;
    twin.Restart();
    if (!Settle(twin)) ADD_FAILURE() << "The twin does not open on what the kill left";
    const auto states = GameState::Instance().ByLevel();
    for (const int level : won) {
      EXPECT_TRUE(states.contains(level) && states.at(level).IsCompleted()) << "Level " << level;
    }
    finished =
        std::ranges::count_if(states, [](const auto& state) { return state.second.IsCompleted(); });
    EXPECT_EQ(LevelLoader::Instance().VisualLevel(), finished);
    EXPECT_EQ(engine::Settings::GetInt(Keys::kCurrentLevel), finished);
    if (testing::Test::HasFailure()) break;
  }
  EXPECT_FALSE(won.empty()) << "No level was won in " << kills << " kills";
  fmt::print("{0} kills, {1} levels won, {2} finished\n", kills, won.size(), finished);
}

}  // namespace
