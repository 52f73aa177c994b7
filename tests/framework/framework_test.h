// A running engine with the outside services of a test.
#pragma once

#include <gmock/gmock.h>

#include "tests/support/engine/test_engine.h"
#include "tests/support/sdk/test_services.h"

namespace support {

struct FrameworkTest : testing::Test, TestEngine {
  FrameworkTest() {
    // A test writes the built-in files that it needs.
    host.assetsPath = assets.Path();
    Relaunch();
  }

  void Relaunch() {
    Restart();
    services.emplace();
  }

  void WriteBuiltIn(const base::Path& name, std::string_view text) const {
    base::WriteFile(assets / "builtin" / name, text);
  }

  const TempDir assets;
  std::optional<TestServices> services;
};

}  // namespace support
