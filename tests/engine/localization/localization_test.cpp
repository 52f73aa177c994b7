/*
 * Checks how a language is picked, how a missing text is replaced and whether the shipped
 * translations are complete. The first two tests change the host's locale or assets path and then
 * restart the app, because these are taken up at the start. The last one reads the shipped files
 * directly and compares each language with English.
 */
#include "engine/localization/localization.h"

#include <set>

#include <gtest/gtest.h>

#include "base/json.h"
#include "base/text.h"
#include "tests/support/engine/test_engine.h"

namespace {

using engine::Localization;

TEST(Localization, TheSystemsLanguageChoosesAndEnglishServesTheRest) {
  // A script outweighs a region, so zh-Hans-HK is simplified although zh_HK is traditional. The
  // language part must match whole: rue_UA is not Russian merely because it begins with "ru".
  const std::pair<const char*, const char*> cases[] = {
      {"ru_RU.UTF-8", "ru"},
      {"zh_CN.UTF-8", "zh-CN"},
      {"zh", "zh-CN"},
      {"zh_TW", "zh-TW"},
      {"zh-Hant", "zh-TW"},
      {"zh_HK", "zh-TW"},
      {"zh-Hans-HK", "zh-CN"},
      {"de_DE.UTF-8", "en"},
      {"rue_UA", "en"},
      {"C", "en"},
      {"", "en"},
  };
  support::TestEngine app;
  for (const auto& [locale, language] : cases) {
    app.host.locale = locale;
    app.Restart();
    EXPECT_EQ(Localization::Language(), language) << locale;
  }
}

TEST(Localization, FallsBackOnEnglishAndThenOnTheKeyAndSurvivesADamagedFile) {
  support::TestEngine app;
  base::WriteFile(app.dataDir / "translations/a.json", "{not json");
  base::WriteFile(app.dataDir / "translations/b.json",
                  R"({"BOTH": {"en": "Yes", "ru": "Да"}, "ONE": {"en": "No"}})");
  app.host.assetsPath = app.dataDir.Path();
  app.Restart();
  int changes = 0;
  Localization::LanguageChanged() += [&] { ++changes; };
  Localization::SetLanguage("ru");
  // This names the language already in use, so it must not raise a second change.
  Localization::SetLanguage("ru_RU");

  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Localization::Translate("BOTH"), "Да");
  EXPECT_EQ(Localization::Translate("ONE"), "No");
  EXPECT_EQ(Localization::Translate("NONE"), "NONE");
}

TEST(Localization, EveryShippedTextIsThereOnceInEveryLanguageWithTheSameMarkers) {
  const support::TestEngine app;
  std::set<std::string> keys;
  for (const auto& file : base::ListFiles(app.host.assetsPath / "translations")) {
    const base::Value content = base::ParseJson(base::ReadText(file).value());
    for (const auto& [key, value] : *content.If<base::Map>()) {
      // The set spans all the files, so a key that two of them define fails here.
      EXPECT_TRUE(keys.insert(key).second) << key;
      const base::Map& texts = *value.If<base::Map>();
      for (const std::string_view language : Localization::kLanguages) {
        const auto* text = texts[language].If<std::string>();
        // This must be an ASSERT, as the marker checks below dereference the text.
        ASSERT_TRUE(text && !text->empty()) << key << " " << language;
        for (const char* marker : {"XXX", "YYY", "ZZZ", "{0}"}) {
          // Only the presence of a marker is compared, not its count or place, which leaves
          // translators free to reorder a sentence.
          EXPECT_EQ(base::Contains(*text, marker),
                    base::Contains(*texts["en"].If<std::string>(), marker))
              << key << " " << language;
        }
      }
    }
  }
  // Without this, an empty folder would pass, as the loops would have nothing to check.
  EXPECT_FALSE(keys.empty());
}

}  // namespace
