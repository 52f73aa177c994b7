// The real frame loop with no window, on a manual clock and a temporary data folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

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

  const TempDir dataDir;
  engine::Host host;
  std::vector<std::string> openedUrls;

 protected:
  void RunFrame() override { Engine().Frame(); }

 private:
  std::optional<engine::Engine> _engine;
};

}  // namespace support
