/*
 * Starts, ends and pictures engine runs for tests, taking the engine down before the run beneath
 * it.
 */
#include "tests/support/engine/test_engine.h"

#include <cstdlib>

#include "engine/graphics/renderer.h"

namespace support {

TestEngine::TestEngine(Options options) : TestRun(options) {
  host.dataPath = dataDir.Path();
  host.assetsPath = base::ProgramFolder().parent_path() / "assets";
  host.openUrl = [this](const std::string& url) { openedUrls.push_back(url); };
  Start();
}

void TestEngine::Quit() {
  _engine.reset();
  EndRun();
}

void TestEngine::Start() {
  _engine.reset();
  TestRun::Restart();
  // The engine needs the runtime of the new run, so it is made last.
  _engine.emplace(Runtime(), host);
}

engine::Bitmap TestEngine::Screenshot(const std::string& name) {
  engine::Renderer renderer;
  // Drawing a picture is what asks for its pixels.
  renderer.Prepare();
  Settle();
  // Prepares again, now that settling has let the requested pixels arrive.
  renderer.Prepare();
  renderer.Paint();
  const char* folder = std::getenv("LOOKALIKE_SCREENSHOTS");
  if (folder && !name.empty()) {
    base::WriteFile(base::Path(folder) / (name + ".png"), engine::EncodePng(renderer.Picture()));
  }
  return renderer.Picture();
}

}  // namespace support
