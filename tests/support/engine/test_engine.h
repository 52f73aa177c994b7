// The real frame loop with no window, on a manual clock and a temporary data folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/bitmap.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "tests/support/test_run.h"

namespace support {

// The object of that name that a player would see in the scene, or null: "Menu/Start" is a Start
// anywhere below a Menu. A closing popup is not seen.
engine::Object* FindVisible(std::string_view name);
// The middle of that object, when a finger put there would reach it first.
std::optional<engine::Vec2> Reachable(std::string_view name);

class TestEngine : public TestRun {
 public:
  TestEngine() : TestEngine(Options{}) {}
  explicit TestEngine(Options options);
  ~TestEngine() override { Quit(); }

  engine::Engine& Engine() { return base::Require(_engine, "The engine"); }

  // Ends the run as closing the window does. Only files carry over to the next Start().
  void Quit();
  // Begins a run with `host` as it is now.
  void Start();
  void Restart() {
    Quit();
    Start();
  }

  // The window as it is now. With LOOKALIKE_SCREENSHOTS naming a folder in the environment, one
  // that is given a name is also saved there as <name>.png.
  engine::Bitmap Screenshot(const std::string& name = {});

  // Objects are named as in the scene; "ExitPopup/Confirm" is a Confirm anywhere below ExitPopup.

  // The object of that name that a player would see, or null. A closing popup is not seen.
  engine::Object* Visible(std::string_view name);
  bool Shows(std::string_view name) { return Visible(name) != nullptr; }
  // The first text of the object or below it. Throws when the object is not seen.
  std::string TextOf(std::string_view name);

  // Runs frames until a finger can reach the middle of the object, then taps there. Throws when
  // that has not come about in ten seconds.
  void Tap(std::string_view name);
  // These take window pixels, and run a frame for each step of the fingers.
  void TapAt(engine::Vec2 position);
  void Drag(engine::Vec2 from, engine::Vec2 to, int steps = 10);
  void Pinch(engine::Vec2 centre, float fromGap, float toGap, int steps = 10);
  void Wheel(engine::Vec2 position, float turns);
  void Type(std::string_view text);

  const TempDir dataDir;
  engine::Host host;
  std::vector<std::string> openedUrls;

 protected:
  void RunFrame() override { Engine().Frame(); }

 private:
  std::optional<engine::Engine> _engine;
};

}  // namespace support
