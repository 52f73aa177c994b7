// The data that a build is made with. Each is a JSON file among the built-in files, read on first
// use. Main thread.
#pragma once

#include <string>
#include <vector>

#include "base/value.h"

// "ApplicationConfigData.json".
struct AppDataContainer {
  // Null when the app has no such file.
  static const AppDataContainer* Instance();
  // With every flag off when it has none.
  static AppDataContainer Current();

  bool IsChinaBuild() const { return IsChinaBuildIos || IsChinaBuildAndroid; }

  bool IsChinaBuildIos = false;
  bool IsChinaBuildAndroid = false;
};

struct ATTLocalization {
  static ATTLocalization FromJson(const base::Map& record);

  std::string Code;
  std::string LocalizedText;
};

// "ATTLocalization.json": the consent popup's text in each language.
struct ATTLocalizationSO {
  // Null when the app has no such file.
  static const ATTLocalizationSO* Instance();
  static const std::vector<ATTLocalization>& Localization();

  std::vector<ATTLocalization> localizations;
};
