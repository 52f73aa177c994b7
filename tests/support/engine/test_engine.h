// The real frame loop with no window, on a manual clock and a temporary data folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/bitmap.h"
#include "engine/scene/engine.h"
#include "tests/support/test_run.h"

namespace support {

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

  const TempDir dataDir;
  engine::Host host;
  std::vector<std::string> openedUrls;

 protected:
  void RunFrame() override { Engine().Frame(); }

 private:
  std::optional<engine::Engine> _engine;
};

}  // namespace support
