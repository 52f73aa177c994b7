// Translated texts for use in code. Main thread.
#pragma once

#include <string>
#include <string_view>

#include "base/value.h"

namespace Tavro::Utils {

class LocaleManager {
 public:
  // The key itself when it has no translation.
  static std::string GetString(std::string_view key);
  // Puts the arguments in place of {0}, {1}, ... Throws FormatError when they do not fit.
  static std::string FormatString(std::string_view key, const base::List& args);
  static int GetInt(std::string_view key, int defaultValue);
  static float GetFloat(std::string_view key, float defaultValue);
};

}  // namespace Tavro::Utils
