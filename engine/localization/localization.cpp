/*
 * Merges all translation files into one table of keys when its state is built, and picks one of
 * the supported languages for any locale name. A change of language swaps only the stored code and
 * raises the event; texts are looked up anew in each Translate() call, so text already shown has
 * to be fetched again by its owner.
 */
#include "engine/localization/localization.h"

#include <map>

#include "base/json.h"
#include "base/runtime.h"
#include "base/text.h"
#include "engine/scene/application.h"

namespace engine {
namespace {

// "zh_TW.UTF-8" becomes "zh-tw.utf-8", its language "zh", and "-tw" selects "zh-TW". The results
// view constants, never the local `name`.
std::string_view ServingLanguage(std::string_view locale) {
  const std::string name = base::ReplaceAll(base::ToLower(locale), "_", "-");
  const std::string_view language = std::string_view(name).substr(0, name.find_first_of("-.@"));
  if (language == "ru") return "ru";
  if (language != "zh") return Localization::kLanguages.front();
  // Script outranks region: "zh-Hans-HK" is served by "zh-CN".
  if (base::Contains(name, "-hans")) return "zh-CN";
  for (const char* traditional : {"-hant", "-tw", "-hk", "-mo"}) {
    if (base::Contains(name, traditional)) return "zh-TW";
  }
  return "zh-CN";
}

struct State {
  State() {
    for (const auto& file :
         base::ListFiles(Application::AssetsPath() / "translations", "", ".json")) {
      // Each file fails alone; keys it added before the failure stay.
      base::LogFailure([&] { Read(file); });
    }
  }

  void Read(const base::Path& file) {
    const base::Value content = base::ParseJson(base::ReadText(file).value_or(""));
    for (const auto& [key, texts] : base::Require(content.If<base::Map>(), file.string())) {
      // emplace() keeps the text that was read first.
      if (!keys.emplace(key, base::Require(texts.If<base::Map>(), key)).second) {
        base::Log::Warning("The text {0} is translated twice", key);
      }
    }
  }

  std::map<std::string, base::Map, std::less<>> keys;
  std::string language{ServingLanguage(Application::Locale())};
  base::Event<> changed;
};

}  // namespace

const std::string& Localization::Language() { return base::Slot<State>().language; }

void Localization::SetLanguage(std::string_view language) {
  State& state = base::Slot<State>();
  const std::string_view serving = ServingLanguage(language);
  // Compares the serving languages, so going from "en_US" to "en_GB" raises nothing.
  if (state.language == serving) return;
  state.language = serving;
  Announce(state.changed);
}

base::Event<>& Localization::LanguageChanged() { return base::Slot<State>().changed; }

std::string Localization::Translate(std::string_view key) {
  const State& state = base::Slot<State>();
  if (const auto entry = state.keys.find(key); entry != state.keys.end()) {
    for (const std::string_view language : {std::string_view(state.language), kLanguages.front()}) {
      if (const auto* text = entry->second[language].If<std::string>()) return *text;
    }
  }
  return std::string(key);
}

}  // namespace engine
