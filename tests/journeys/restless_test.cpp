// A restless player: random taps, double taps, drags, pinches, wheel turns, minimising and
// resizing, at any moment, animations included. After any stretch of it the player can still
// reach the menu and win a level.
#include <fmt/core.h>
#include <gtest/gtest.h>

#include "engine/scene/application.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/touchable.h"
#include "game/play/session/level_controller.h"
#include "tests/journeys/journey.h"

namespace {

using engine::Vec2;
using support::TestApp;

constexpr Vec2 kUsualScreen{1080, 1920};
constexpr Vec2 kScreens[] = {kUsualScreen, {720, 1280},  {1920, 1080}, {1200, 1600},
                             {320, 480},   {2400, 1080}, {1, 1}};

bool InLevel() {
  const auto* controller = Scene::Find<LevelController>();
  return controller && controller->InLevel();
}

// What takes a player away from whatever is open, the most harmless first.
constexpr const char* kWaysOut[] = {
    "RatingPopup/Cancel",
    "SocialOfferPopup/Decline",
    "LowHealthPopup/Refuse",
    "TutorialPopup/Ok",
    "DisconnectPopup/Ok",
    "ComingSoonPopup/Ok",
    "NoSpacePopup/Retry",
    "KeepDevice",
    "Close",
    "LosePopup/Menu",
    "SettingsPopup/Exit",
    "ExitPopup/Confirm",
    "WinPopup/Next",
    "Header/Home",
};

// Finds the way back to the level list from wherever the player has got to.
bool ReachMenu(TestApp& app) {
  for (int step = 0; step < 40; ++step) {
    if (!app.Shows("Shutter") && support::Reachable("Menu/Start")) return true;
    const auto way = std::ranges::find_if(
        kWaysOut, [&](const char* name) { return support::Reachable(name).has_value(); });
    if (way != std::end(kWaysOut)) {
      app.TapAt(app.Visible(*way)->WorldRect().Center());
    }
    app.Advance(1s);
  }
  return false;
}

class RestlessPlayer {
 public:
  RestlessPlayer(TestApp& app, std::uint64_t seed) : _app(app), _random(seed) {}

  void Act() {
    const int kind = Pick(100);
    if (kind < 30) {
      _app.TapAt(Anywhere());
    } else if (kind < 55) {
      TapAButton();
    } else if (kind < 62) {
      const Vec2 at = Anywhere();
      _app.TapAt(at);
      _app.TapAt(at);
    } else if (kind < 72) {
      _app.Drag(Anywhere(), Anywhere(), Pick(12));
    } else if (kind < 79) {
      _app.Pinch(Anywhere(), static_cast<float>(Pick(600)), static_cast<float>(Pick(600)),
                 1 + Pick(10));
    } else if (kind < 82) {
      _app.Wheel(Anywhere(), static_cast<float>(Pick(7)) - 3);
    } else if (kind < 92) {
      _app.Advance(std::chrono::milliseconds(Pick(3000)));
    } else if (kind < 96) {
      _app.Engine().SetPaused(true);
      _app.Advance(std::chrono::milliseconds(Pick(5000)));
      _app.Engine().SetPaused(false);
      _app.Frame();
    } else {
      engine::Application::SetScreenSize(kScreens[Pick(std::size(kScreens))]);
      _app.Frame();
    }
  }

 private:
  int Pick(std::size_t count) {
    return static_cast<int>(_random() % std::max<std::size_t>(count, 1));
  }

  Vec2 Anywhere() {
    const Vec2 screen = engine::Application::ScreenSize();
    return {static_cast<float>(Pick(static_cast<std::size_t>(screen.x) + 1)),
            static_cast<float>(Pick(static_cast<std::size_t>(screen.y) + 1))};
  }

  // Any button that a finger can reach now.
  void TapAButton() {
    std::vector<Vec2> reachable;
    for (const auto& button : engine::Scene::Root().FindAllInChildren<engine::Button>()) {
      const Vec2 middle = button->Owner().WorldRect().Center();
      const auto hits = engine::Raycast(middle);
      if (!hits.empty() && hits.front()->IsWithin(button->Owner())) reachable.push_back(middle);
    }
    if (reachable.empty()) return _app.Frame();
    _app.TapAt(reachable[static_cast<std::size_t>(Pick(reachable.size()))]);
  }

  TestApp& _app;
  std::mt19937_64 _random;
};

struct Stretch {
  const char* name;
  // Levels already won at the start.
  int level;
};

class Restless : public testing::TestWithParam<Stretch> {};

TEST_P(Restless, AfterAnyStretchThePlayerReachesTheMenuAndWinsALevel) {
  const int inputs = journeys::JourneyLength(1500);
  const std::uint64_t seed = support::TestSeed(GetParam().level + 1);
  TestApp app{{.level = GetParam().level}};
  RestlessPlayer player(app, seed);
  constexpr int kStretch = 500;
  for (int input = 0; input < inputs; ++input) {
    player.Act();
    if ((input + 1) % kStretch != 0 && input + 1 != inputs) continue;
    SCOPED_TRACE(fmt::format("After input {0} of seed {1}", input + 1, seed));
    engine::Application::SetScreenSize(kUsualScreen);
    app.Engine().SetPaused(false);
    ASSERT_TRUE(ReachMenu(app)) << "The player cannot get back to the menu";
    ASSERT_NO_THROW(journeys::WinLevel(app)) << "The player cannot win a level";
    journeys::DismissRating(app);
  }
  EXPECT_FALSE(InLevel() && app.Shows("LosePopup"));
}

INSTANTIATE_TEST_SUITE_P(Journeys, Restless,
                         testing::Values(Stretch{"NewPlayer", 0}, Stretch{"Returning", 12}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
