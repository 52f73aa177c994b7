// Writes the content host's tree and the built-in files. Failures are thrown as std::exception.
#pragma once

#include <filesystem>
#include <functional>

#include "tools/levels/level.h"

namespace levels {

// Raise it when the pictures change: devices then drop their cached previews.
constexpr int kContentVersion = 1;

struct ContentOptions {
  std::filesystem::path content;
  std::filesystem::path builtin;
  std::filesystem::path font = kDefaultFont;
  int count = kLevelCount;
};

// Works on every core. `onProgress` gets the number of finished levels, on any of the threads but
// one call at a time. After a failure each level is there whole or not at all.
void WriteContent(const ContentOptions& options, const std::function<void(int)>& onProgress);

// Lists every other file below `builtin` in its "__catalog__.txt".
void WriteCatalog(const std::filesystem::path& builtin);

}  // namespace levels
