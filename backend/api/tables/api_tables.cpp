/*
 * Loads a set of tables once for many callers, who wait on one shared completion while a separate
 * task runs the loader.
 */
#include "backend/api/tables/api_tables.h"

#include <algorithm>

namespace Tavro::Quarn::Api {

bool QuarnApiTables::Loaded() const {
  return std::ranges::all_of(_tables, [](const auto& table) { return table->Loaded(); });
}

base::Routine QuarnApiTables::Load(bool restart) {
  if (restart) {
    _loadingTask = nullptr;
    _loader.Reset();
  } else if (Loaded()) {
    co_return;
  }

  // The local copy keeps the completion alive while this caller waits, even if a restart replaces
  // the member.
  Loading loading = _loadingTask;
  if (!loading) {
    loading = _loadingTask = std::make_shared<base::Completion<>>();
    _tasks.Start(RunLoader(loading));
  }
  co_await *loading;
}

base::Routine QuarnApiTables::RunLoader(Loading loading) {
  // Lets the callers go on also when this task is ended with the set.
  const std::shared_ptr<void> release(nullptr, [loading](void*) { loading->Set(); });
  try {
    co_await _loader.Load();
    // A restart may have put a newer load in place, which an older one must not clear. After a
    // failure the member stays, so later calls meet the same error.
    if (_loadingTask == loading) _loadingTask = nullptr;
  } catch (...) {
    loading->Fail(std::current_exception());
  }
}

}  // namespace Tavro::Quarn::Api
