/*
 * Reads a stored value as a bool by way of its text; a missing, null or empty one gives the
 * default.
 */
#include "framework/config/dictionary_utility.h"

#include "base/text.h"

namespace Tavro::Framework {

bool DictionaryUtility::GetBool(const base::Map& map, std::string_view key, bool defaultValue) {
  const std::string text = SafeGetValue(map, key, std::string());
  if (text.empty()) return defaultValue;
  // Numbers are tried first: "0.0" is false, "2" is true.
  if (const std::optional<double> number = base::ParseDouble(text)) return *number != 0;
  if (const std::optional<bool> flag = base::ParseBool(text)) return *flag;
  throw base::FormatError("The value of \"" + std::string(key) + "\" is not a boolean");
}

}  // namespace Tavro::Framework
