// The translations and the current language. Main thread.
//
// Every file of assets/translations/ is a JSON object that gives each key its texts side by side:
//
//   "GAME_SCREEN_LEVEL": {"en": "Level XXX", "ru": "Уровень XXX", "zh-CN": ..., "zh-TW": ...}
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/event.h"

namespace engine {

class Localization {
 public:
  // The first serves every language and every text that is missing.
  static constexpr std::array<std::string_view, 4> kLanguages{"en", "ru", "zh-CN", "zh-TW"};

  // One of kLanguages; at first the one that serves the system's language.
  static const std::string& Language();
  // Takes a language code or a locale name, such as "zh-TW" or "ru_RU.UTF-8".
  static void SetLanguage(std::string_view language);
  static base::Event<>& LanguageChanged();

  // The key itself when it has no translation.
  static std::string Translate(std::string_view key);
};

}  // namespace engine
