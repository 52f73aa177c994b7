#include "sdk/journal.h"

#include <optional>

#include "base/json.h"
#include "base/log_file.h"
#include "base/runtime.h"
#include "engine/scene/application.h"

namespace sdk {
namespace {

struct JournalFile {
  JournalFile() {
    try {
      file.emplace(engine::Application::PersistentDataPath() / Journal::kFileName);
    } catch (const std::exception& error) {
      // Not logged as an exception: those are reported to the analytics, which would come back
      // here.
      base::Log::Warning("[Journal] Calls are not recorded: {0}", error.what());
    }
  }

  std::optional<base::RotatingFile> file;
};

}  // namespace

void Journal::Record(std::string_view call, const base::Map& values) const {
  if (auto& file = base::Slot<JournalFile>().file) {
    file->Append(
        base::ToJson(base::Map{{"service", _service}, {"call", call}, {"values", values}}));
  }
}

}  // namespace sdk
