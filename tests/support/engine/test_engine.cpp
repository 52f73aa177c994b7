#include "tests/support/engine/test_engine.h"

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
  _engine.emplace(Runtime(), host);
}

}  // namespace support
