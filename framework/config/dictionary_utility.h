// Typed reads of a map of loose values. A text that may be null is read as NullableText; read as a
// plain text, a stored null is empty.
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

#include "base/convert.h"
#include "base/value.h"

namespace Tavro::Framework {

using NullableText = std::optional<std::string>;

class DictionaryUtility {
 public:
  // As SafeGetValue, except that a bool may also be the text of a number, and that any other text
  // but an empty one, "true" and "false" is a base::FormatError.
  template <class T>
  static T GetValue(const base::Map& map, std::string_view key, T defaultValue) {
    if constexpr (std::same_as<T, bool>) {
      return GetBool(map, key, defaultValue);
    } else {
      return SafeGetValue(map, key, std::move(defaultValue));
    }
  }

  template <class T>
  static T SafeGetValue(const base::Map& map, std::string_view key, T defaultValue) {
    T value{};
    return TryGetValue(map, key, value) ? value : defaultValue;
  }

  // Leaves the empty value in `value` when the key is missing or does not convert.
  template <class T>
  static bool TryGetValue(const base::Map& map, std::string_view key, T& value) {
    constexpr bool isText = std::same_as<T, std::string> || std::same_as<T, NullableText>;
    value = T{};
    const base::Value* stored = map.Find(key);
    if (!stored) return false;
    if (stored->IsNull()) return isText;
    auto converted = base::TryConvert<std::conditional_t<isText, std::string, T>>(*stored);
    if (!converted) return false;
    value = *std::move(converted);
    return true;
  }

 private:
  static bool GetBool(const base::Map& map, std::string_view key, bool defaultValue);
};

}  // namespace Tavro::Framework
