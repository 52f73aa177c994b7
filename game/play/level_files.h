// Where the three files of a level are. `number` is the content number, and `slot` is 0 for the
// first picture and 1 for the second. Any thread.
#pragma once

#include <array>
#include <string>

#include <fmt/core.h>

#include "base/files.h"
#include "engine/scene/application.h"

// In a folder of the device.
struct LevelFiles {
  static LevelFiles Cached(int number) {
    return {engine::Application::PersistentDataPath(), number};
  }
  static LevelFiles BuiltIn(int number) { return {engine::Application::BuiltInPath(), number}; }

  base::Path Picture(int slot) const {
    return folder / fmt::format("img5_{}_{}.jpg", number, slot);
  }
  base::Path Zones() const { return folder / fmt::format("json5_{}_data.json", number); }

  // How many of the three exist.
  int CountPresent() const {
    return base::FileExists(Picture(0)) + base::FileExists(Picture(1)) + base::FileExists(Zones());
  }
  bool AllPresent() const { return CountPresent() == 3; }

  // True when the zone file was among them.
  bool Remove() const {
    base::RemoveFile(Picture(0));
    base::RemoveFile(Picture(1));
    return base::RemoveFile(Zones());
  }

  base::Path folder;
  int number = 0;
};

// Under an address that ends with a slash.
struct LevelUrls {
  std::string Picture(int slot) const { return fmt::format("{}{}_{}.jpg", base, number, slot); }
  std::string Zones() const { return fmt::format("{}{}_data.json", base, number); }

  std::string base;
  int number = 0;
};
