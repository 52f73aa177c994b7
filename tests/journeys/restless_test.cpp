// A restless player: random taps, double taps, drags, pinches, wheel turns, minimising, resizing
// and losing the focus, at any moment: while fingers are down, and in bursts while something moves
// on screen. After any stretch of it the player can still reach the menu and win a level.
#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "engine/graphics/draw_list.h"
#include "engine/graphics/painter.h"
#include "engine/input/input.h"
#include "engine/scene/application.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/touchable.h"
#include "game/play/session/level_controller.h"
#include "tests/journeys/journey.h"

namespace {

using engine::Input;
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

  // Inputs so far: a tap, a stroke, a wait or a window event each count as one.
  int Inputs() const { return _inputs; }

  void Act() {
    ++_inputs;
    if (Chance(50)) Lift(_down);
    const int kind = Pick(100);
    if (kind < 26) {
      _app.TapAt(Anywhere());
    } else if (kind < 48) {
      TapAButton();
    } else if (kind < 54) {
      const Vec2 at = Anywhere();
      _app.TapAt(at);
      _app.TapAt(at);
    } else if (kind < 64) {
      Stroke({{.from = Anywhere(), .to = Anywhere()}}, Pick(12));
    } else if (kind < 70) {
      const Vec2 centre = Anywhere();
      const Vec2 from{static_cast<float>(Pick(300)), 0};
      const Vec2 to{static_cast<float>(Pick(300)), 0};
      Stroke(
          {{.from = centre - from, .to = centre - to}, {.from = centre + from, .to = centre + to}},
          1 + Pick(10));
    } else if (kind < 72) {
      _app.Wheel(Anywhere(), static_cast<float>(Pick(7)) - 3);
    } else if (kind < 82) {
      _app.Advance(std::chrono::milliseconds(Pick(3000)));
    } else if (kind < 90) {
      Burst();
    } else {
      WindowEvent();
    }
  }

  // What a player does before playing on: lifts every finger and brings the window back.
  void Settle() {
    Lift(_down);
    engine::Application::SetScreenSize(kUsualScreen);
    _app.Frame();
  }

 private:
  struct Finger {
    int id = 0;
    Vec2 from;
    Vec2 to;
  };

  int Pick(std::size_t count) {
    return static_cast<int>(_random() % std::max<std::size_t>(count, 1));
  }
  bool Chance(int percent) { return Pick(100) < percent; }

  static Vec2 OnScreen(Vec2 point) {
    const Vec2 screen = engine::Application::ScreenSize();
    return {std::clamp(point.x, 0.0F, screen.x), std::clamp(point.y, 0.0F, screen.y)};
  }

  Vec2 Anywhere() {
    const Vec2 screen = engine::Application::ScreenSize();
    return {static_cast<float>(Pick(static_cast<std::size_t>(screen.x) + 1)),
            static_cast<float>(Pick(static_cast<std::size_t>(screen.y) + 1))};
  }

  // Any button that a finger can reach now.
  std::vector<Vec2> Buttons() const {
    std::vector<Vec2> reachable;
    for (const auto& button : engine::Scene::Root().FindAllInChildren<engine::Button>()) {
      const Vec2 middle = button->Owner().WorldRect().Center();
      const auto hits = engine::Raycast(middle);
      if (!hits.empty() && hits.front()->IsWithin(button->Owner())) reachable.push_back(middle);
    }
    return reachable;
  }

  void TapAButton() {
    const std::vector<Vec2> buttons = Buttons();
    if (buttons.empty()) return _app.Frame();
    _button = buttons[static_cast<std::size_t>(Pick(buttons.size()))];
    _app.TapAt(_button);
  }

  // Fingers that go down together, move in `steps` frames and lift, while the window may be
  // minimised, resized or lose the focus under them. Fingers that a window event took away go on
  // moving and lifting, as a device reports them.
  void Stroke(std::vector<Finger> fingers, int steps) {
    std::vector<Finger> down;
    for (Finger finger : fingers) {
      // A new number for each finger, as a touch screen gives them, apart from the 0 and 1 of the
      // plain taps and drags.
      finger.id = _nextId++;
      Input::Press(finger.id, OnScreen(finger.from));
      down.push_back(finger);
    }
    _app.Frame();
    for (int step = 1; step <= steps && !down.empty(); ++step) {
      if (Chance(12)) Interrupt(down);
      const float share = static_cast<float>(step) / static_cast<float>(steps);
      for (const Finger& finger : down) {
        Input::Move(finger.id, OnScreen(engine::Lerp(finger.from, finger.to, share)));
      }
      _app.Frame();
    }
    if (Chance(10)) Interrupt(down);
    // Now and then a finger stays down, to lift during what the player does next.
    if (Chance(15)) {
      _down.insert(_down.end(), down.begin(), down.end());
      return;
    }
    Lift(down);
  }

  void Lift(std::vector<Finger>& fingers) {
    if (fingers.empty()) return;
    for (const Finger& finger : fingers) Input::Release(finger.id, OnScreen(finger.to));
    fingers.clear();
    if (!_app.Engine().IsPaused()) _app.Frame();
  }

  // A window event while `down` fingers are on the glass.
  void Interrupt(std::vector<Finger>& down) {
    const int kind = Pick(3);
    if (kind == 0) {
      Input::CancelAll();
      _app.Frame();
    } else if (kind == 1) {
      Resize();
    } else {
      Minimise();
      // The fingers may lift while the window is away, or stay down until it is back.
      if (Chance(40)) Lift(down);
      _app.Advance(std::chrono::milliseconds(Pick(4000)));
      Restore();
    }
  }

  void WindowEvent() {
    const int kind = Pick(3);
    if (kind == 0) {
      Minimise();
      _app.Advance(std::chrono::milliseconds(Pick(5000)));
      Restore();
    } else if (kind == 1) {
      Input::CancelAll();
      _app.Frame();
    } else {
      Resize();
    }
  }

  // Minimising takes the focus first, as a desktop does, but a device may keep the fingers.
  void Minimise() {
    if (Chance(50)) Input::CancelAll();
    _app.Frame();
    _app.Engine().SetPaused(true);
    _app.Frame();
  }

  void Restore() {
    _app.Engine().SetPaused(false);
    _app.Frame();
  }

  void Resize() {
    engine::Application::SetScreenSize(kScreens[Pick(std::size(kScreens))]);
    _app.Frame();
  }

  // Whether anything on screen has changed since the last look.
  bool Moving() {
    engine::DrawList now;
    engine::Painter::DrawScene(now);
    return std::exchange(_seen, std::move(now)) != _seen;
  }

  // Sets something moving, a popup, the shutter, a found mark, the hint's flight, the win popup,
  // the level list, and acts on quickly for as long as it moves.
  void Burst() {
    // Long enough to outlast a popup's move, short enough for what follows to come back.
    constexpr int kBurst = 10;
    Moving();
    const int kind = Pick(4);
    if (kind == 0 && InLevel() && _app.Player().ZonesLeft() > 0 && support::Reachable("Picture1")) {
      try {
        _app.Player().Find();
      } catch (const std::runtime_error&) {
        // Something came in the way of the finger.
      }
    } else if (const auto hint = support::Reachable("Hint"); kind == 1 && hint) {
      _app.TapAt(*hint);
    } else if (const auto list = support::Reachable("LevelList/Grid"); kind == 2 && list) {
      const Vec2 flick{0, static_cast<float>(Pick(1600)) - 800};
      _app.Drag(*list, OnScreen(*list + flick), 1 + Pick(3));
    } else {
      TapAButton();
    }
    for (int input = 0; input < kBurst && Moving(); ++input) {
      ++_inputs;
      Quickly();
    }
  }

  void Quickly() {
    const int kind = Pick(100);
    if (kind < 20) {
      _app.TapAt(Anywhere());
    } else if (kind < 35) {
      TapAButton();
    } else if (kind < 45) {
      // The impatient player taps the button again while what it opened still moves.
      _app.TapAt(_button);
    } else if (kind < 60) {
      _app.Frame();
    } else if (kind < 80) {
      Stroke({{.from = Anywhere(), .to = Anywhere()}}, Pick(4));
    } else if (kind < 85) {
      const Vec2 centre = Anywhere();
      Stroke({{.from = centre, .to = centre - Vec2{200, 0}},
              {.from = centre, .to = centre + Vec2{200, 0}}},
             1 + Pick(3));
    } else {
      std::vector<Finger> none;
      Interrupt(none);
    }
  }

  TestApp& _app;
  std::mt19937_64 _random;
  // Fingers that stayed down after a stroke.
  std::vector<Finger> _down;
  int _nextId = 2;
  int _inputs = 0;
  // Where the last button that the player tapped was.
  Vec2 _button;
  engine::DrawList _seen;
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
  for (int stretchEnd = kStretch; player.Inputs() < inputs; stretchEnd += kStretch) {
    while (player.Inputs() < std::min(stretchEnd, inputs)) player.Act();
    SCOPED_TRACE(fmt::format("After input {0} of seed {1}", player.Inputs(), seed));
    player.Settle();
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
