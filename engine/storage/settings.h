// The key-value store on the device. Any thread.
//
// A write is seen by readers at once and reaches the device with the next Save(), which the
// engine also calls at pause and quit. A value is read only as the type it was written as.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/files.h"

namespace engine {

class Settings {
 public:
  // A file that is not a usable database is set aside under another name. When there is no room
  // even for an empty one, the store starts empty and its saves fail until there is.
  static void Open(const base::Path& file);

  static bool HasKey(std::string_view key);
  static int GetInt(std::string_view key, int fallback = 0);
  static std::string GetString(std::string_view key, std::string_view fallback = {});

  static void SetInt(std::string_view key, int value);
  static void SetString(std::string_view key, std::string value);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Saves all unsaved writes or none. When it fails, the device keeps its earlier values and the
  // writes wait for the next save.
  static bool Save();
  // Runs `writes`, then saves once. A Save() meanwhile is put off and reports success; so is a
  // SaveAsOne() inside another.
  static bool SaveAsOne(const std::function<void()>& writes);
};

}  // namespace engine
