/*
 * Runs a load as one or two passes over the registered items and prunes the cache directory around
 * them. Load replaces the load before it; LoadAll then gets a version map and starts one LoadTable
 * per item, all sharing a Pass. The first table to fail stops that Pass, so the others give up
 * early. Stop requests travel from the caller's token to the load and on to the pass but never
 * back up, which lets a second pass follow a failed one.
 */
#include "backend/api/tables/tables_loader.h"

#include "backend/api/tables/table_sources.h"
#include "backend/core/config/config.h"
#include "base/text.h"
#include "framework/files/streaming_assets_reader.h"

namespace Tavro::Quarn {
namespace {

constexpr std::string_view kCacheExtension = ".json.gz";

}  // namespace

// _versionsLoader keeps a reference to _builtInTablesListService and takes _analyticsTracker, so
// both must stay declared before it in the class.
TablesLoader::TablesLoader()
    : _analyticsTracker(QuarnServices::Analytics()->GetTracker("")),
      _versionsLoader(_builtInTablesListService, _analyticsTracker),
      _logger(QuarnServices::LogService()->GetLogger("TablesLoader")) {
  Tavro::Engine::StreamingAssetsReader::Initialize();
}

void TablesLoader::Reset() {
  _logger->Trace("Reset");
  _analyticsTracker->TrackEvent("TablesLoader - Reset");
  StopLoading();
}

base::Task<bool> TablesLoader::Load(std::stop_token token) {
  using Versioning = TablesConfig::VersionsResolution;
  // ForceExternal gives external alone, ForceBuiltIn gives fallback alone, and anything else gives
  // both, the one case with a second pass.
  const bool fallback = TablesConfig::Versioning() != Versioning::ForceExternal;
  const bool external = TablesConfig::Versioning() != Versioning::ForceBuiltIn;

  StopLoading();
  // The local copy shares its stop state with _cancellation. When a later Load replaces the
  // member, this load still watches its own source.
  std::stop_source load = _cancellation = std::stop_source();
  const std::stop_callback onStop(token, [&] { load.request_stop(); });

  co_await _builtInTablesListService.InitializeAsync(token);
  if (fallback) RemoveOutdatedCache();

  std::optional<Tables::VersionMap> loaded = co_await LoadAll(external, load.get_token());
  if (loaded) {
    RemoveMisversionedCache(*loaded);
  } else if (external && fallback) {
    // A load that was stopped ends this repeat at once. The versions of the repeat do not prune
    // the cache.
    loaded = co_await LoadAll(false, load.get_token());
  }
  _analyticsTracker->TrackEvent(loaded ? "TablesLoader - Loaded" : "TablesLoader - Failed");
  co_return loaded.has_value();
}

base::Task<std::optional<Tables::VersionMap>> TablesLoader::LoadAll(bool loadExternal,
                                                                    std::stop_token token) {
  if (_loadingItems.empty()) co_return Tables::VersionMap();
  if (token.stop_requested()) co_return std::nullopt;

  auto versions = co_await _versionsLoader.Load(token, loadExternal);
  if (!versions || token.stop_requested()) co_return std::nullopt;

  Pass pass{.versions = *std::move(versions)};
  const std::stop_callback onStop(token, [&] { pass.cancellation.request_stop(); });
  std::vector<base::Routine> loads;
  for (const TablesLoaderItem& item : _loadingItems) loads.push_back(LoadTable(item, pass));
  // The loads refer to pass, which lives in this frame, so they must all end before it returns.
  co_await base::WhenAll(std::move(loads));

  // The versions of a stopped pass may be out of date, and must not decide what the cache keeps.
  if (pass.failed || token.stop_requested()) co_return std::nullopt;
  co_return std::move(pass.versions);
}

base::Routine TablesLoader::LoadTable(TablesLoaderItem item, Pass& pass) {
  const std::stop_token token = pass.cancellation.get_token();
  // A table still waiting for its turn when the pass stops takes no place and tries nothing.
  const auto permit = co_await _semaphore.Acquire(token);
  std::exception_ptr error;
  if (permit) {
    const auto listed = pass.versions.find(item.Name);
    // An unlisted table is still tried, with 0 for an unknown version.
    const std::int64_t version = listed == pass.versions.end() ? 0 : listed->second;
    try {
      if (co_await LoadTableAsync(item, version, token)) co_return;
    } catch (...) {
      error = std::current_exception();
      _logger->Trace("Load {0} - Exception: {1}", item.Name, base::Describe(error));
    }
  }

  // Of several tables that fail, the first one reports and the rest leave here.
  if (std::exchange(pass.failed, true)) co_return;
  _logger->Warning("Loading failed: {0}. StopLoading.", item.Name);
  // After a stop from outside, a failure is expected and not tracked. When no source threw, error
  // is null.
  if (!pass.cancellation.stop_requested()) {
    _analyticsTracker->TrackError("Tables - Failed to load table '" + item.Name + "'", error);
  }
  pass.cancellation.request_stop();
}

// A source that gives false hands over to the next one, but an exception skips the remaining
// sources and ends in LoadTable.
base::Task<bool> TablesLoader::LoadTableAsync(TablesLoaderItem item, std::int64_t version,
                                              std::stop_token token) {
  using Location = QuarnTable<>::LoadingLocation;
  const auto& [table, name, wrapperType] = item;
  if (token.stop_requested()) {
    _logger->Trace("Failed to load table - {0}   (task canceled)", name);
    co_return false;
  }
  _logger->Trace("LoadTask start - {0}", name);

  IQuarnTableItems& items = table->GetItems();
  const Tables::QuarnTableStreamingAssetsLoader builtIn(_builtInTablesListService);
  const Tables::QuarnTableWebLoader web;
  if (co_await Tables::QuarnTableFileLoader::LoadAsync(wrapperType, items, name, version)) {
    table->MarkLoaded(Location::Cache);
  } else if (co_await builtIn.LoadAsync(wrapperType, items, name, version, token)) {
    table->MarkLoaded(Location::BuiltIn);
  } else if (co_await web.LoadAsync(wrapperType, items, name, version, token)) {
    table->MarkLoaded(Location::Network);
  } else {
    co_return false;
  }
  co_return true;
}

base::Path TablesLoader::GetCacheDirectoryPath() {
  return base::Path(QuarnServices::ApplicationInfo()->PersistentDataPath()) / "QuarnTables";
}

base::Path TablesLoader::GetCachePath(const std::string& name, std::int64_t version) {
  return GetCacheDirectoryPath() / fmt::format("{0}_{1}{2}", version, name, kCacheExtension);
}

std::optional<TablesLoader::NameAndVersion> TablesLoader::TryExtractNameAndVersion(
    const base::Path& path, std::string_view extension) {
  std::string stem = path.filename().string();
  // Without this test, the unsigned subtraction below would wrap for a short name.
  if (stem.size() < extension.size()) return std::nullopt;
  stem.resize(stem.size() - extension.size());
  // The version comes first, so a name may hold "_" itself: "12_daily_quests" splits at 2 into
  // "12" and "daily_quests".
  const std::size_t split = stem.find('_');
  if (split == 0 || split == std::string::npos) return std::nullopt;
  return NameAndVersion{.name = stem.substr(split + 1), .version = stem.substr(0, split)};
}

std::vector<TablesLoader::CacheFile> TablesLoader::ListCache() {
  std::vector<CacheFile> files;
  for (const base::Path& path : base::ListFiles(GetCacheDirectoryPath(), {}, kCacheExtension)) {
    // A file whose name does not split stays in the list with an empty name, so that
    // RemoveMisversionedCache can delete it as unlisted.
    const auto parts = TryExtractNameAndVersion(path, kCacheExtension).value_or(NameAndVersion());
    files.push_back({path, parts.name, base::ParseInteger<std::int64_t>(parts.version)});
  }
  return files;
}

void TablesLoader::RemoveOutdatedCache() const {
  for (const CacheFile& file : ListCache()) {
    const auto builtIn = _builtInTablesListService.TryGetTableVersion(base::ToLower(file.name));
    // With a built-in version of 5, a cached 4 is deleted while 5 and 6 stay.
    if (!builtIn || !file.version || *file.version >= *builtIn) continue;
    _logger->Trace("RemoveOutdatedCache - Delete {0}", file.path.string());
    base::RemoveFile(file.path);
  }
}

void TablesLoader::RemoveMisversionedCache(const Tables::VersionMap& versions) const {
  // An empty map lists no file, so without this return the whole cache would be deleted.
  if (versions.empty()) return;
  for (const CacheFile& file : ListCache()) {
    const auto listed = versions.find(file.name);
    // With 7 listed, both 6 and 8 are deleted. A listed name stays when its version is not a
    // number.
    if (listed != versions.end() && (!file.version || *file.version == listed->second)) continue;
    _logger->Trace("RemoveMisversionedCache - Delete {0}", file.path.string());
    base::RemoveFile(file.path);
  }
}

}  // namespace Tavro::Quarn
