/*
 * Looks up translations by key and converts them to filled-in text or numbers.
 */
#include "game/foundation/locale_manager.h"

#include "base/convert.h"
#include "base/text.h"
#include "engine/localization/localization.h"

namespace Tavro::Utils {

std::string LocaleManager::GetString(std::string_view key) {
  return engine::Localization::Translate(key);
}

std::string LocaleManager::FormatString(std::string_view key, const base::List& args) {
  std::vector<std::string> texts;
  // Each argument becomes text first; its place in the list is the number of its placeholder.
  for (const base::Value& arg : args) texts.push_back(base::ToText(arg));
  return base::FillIn(GetString(key), texts);
}

int LocaleManager::GetInt(std::string_view key, int defaultValue) {
  // A translation that is not a number gives the default, as does an untranslated key, since
  // GetString() then returns the key.
  return base::ParseInteger(GetString(key)).value_or(defaultValue);
}

float LocaleManager::GetFloat(std::string_view key, float defaultValue) {
  return base::TryConvert<float>(GetString(key)).value_or(defaultValue);
}

}  // namespace Tavro::Utils
