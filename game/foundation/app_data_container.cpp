/*
 * Reads the build's JSON files and keeps one parsed object for each type. Both Instance() methods
 * go through Load(), which returns a pointer to the kept object, or null if there is none.
 */
#include "game/foundation/app_data_container.h"

#include "base/runtime.h"
#include "engine/scene/application.h"
#include "game/foundation/json_helper.h"

namespace {

template <class T>
struct Resource {
  bool read = false;
  std::optional<T> content;
};

// The slot is chosen by T and not by name, so each type must stay with one file.
template <class T>
const T* Load(const std::string& name, T (*parse)(std::string_view json)) {
  auto& resource = base::Slot<Resource<T>>();
  // Marked as read before the attempt, so a missing or broken file is not tried again at the next
  // call.
  if (!std::exchange(resource.read, true)) {
    if (const auto json = base::ReadText(engine::Application::BuiltInPath() / (name + ".json"))) {
      base::LogFailure([&] { resource.content = parse(*json); });
    }
  }
  return resource.content ? &*resource.content : nullptr;
}

}  // namespace

const AppDataContainer* AppDataContainer::Instance() {
  return Load<AppDataContainer>("ApplicationConfigData", [](std::string_view json) {
    const auto flags = base::Convert<base::Map>(base::ParseJson(json));
    // A flag that is absent counts as off.
    return AppDataContainer{flags["IsChinaBuildIos"] == true, flags["IsChinaBuildAndroid"] == true};
  });
}

AppDataContainer AppDataContainer::Current() {
  return Instance() ? *Instance() : AppDataContainer();
}

ATTLocalization ATTLocalization::FromJson(const base::Map& record) {
  return {base::ToText(record["Code"]), base::ToText(record["LocalizedText"])};
}

const ATTLocalizationSO* ATTLocalizationSO::Instance() {
  return Load<ATTLocalizationSO>("ATTLocalization", [](std::string_view json) {
    return ATTLocalizationSO{JsonHelper::getJsonArray<ATTLocalization>(json)};
  });
}

const std::vector<ATTLocalization>& ATTLocalizationSO::Localization() {
  // There is no fallback here as in Current(): the file is required.
  return base::Require(Instance(), "ATTLocalization").localizations;
}
