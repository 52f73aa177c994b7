/*
 * Gets a version map from the web with a few tries, and falls back to the built-in list when that
 * yields nothing. Load drives LoadFromWeb, which calls Try once per round; Try sorts out transport
 * failures and leaves the answer itself to ReadAnswer and ParseVersionsJson. An Outcome either
 * ends the rounds, with or without versions, or asks for another, and an exception counts as
 * asking for another.
 */
#include "backend/api/tables/versions_loader.h"

#include "backend/api/fields.h"
#include "backend/api/tables/stoppable_waits.h"
#include "backend/core/config/config.h"
#include "base/json.h"
#include "base/waits.h"

namespace Tavro::Quarn::Tables {
namespace {

using namespace std::chrono_literals;

// If each request times out, 3 x 1000 ms of waiting and 2 x 500 ms of delay, about 4 s, pass
// before the built-in list is used.
constexpr int kTries = 3;
constexpr base::Duration kRetryDelay = 500ms;
constexpr base::Duration kTimeout = 1000ms;
constexpr base::Duration kListPollPeriod = 50ms;
constexpr int kNotFound = 404;

}  // namespace

TablesVersionsLoader::TablesVersionsLoader(const BuiltInTablesListService& builtInTablesListService,
                                           std::shared_ptr<QuarnAnalyticsTracker> analyticsTracker)
    : _builtInTablesListService(builtInTablesListService),
      _analyticsTracker(std::move(analyticsTracker)),
      _logger(QuarnServices::LogService()->GetLogger("TablesVersionsLoader")) {}

base::Task<std::optional<VersionMap>> TablesVersionsLoader::Load(std::stop_token token,
                                                                 bool loadExternal) {
  if (loadExternal) {
    if (auto versions = co_await LoadFromWeb(token)) co_return versions;
  }
  // LoadFromWeb gives nothing both for a failure and for a stop. This test tells them apart, so
  // that a stopped load does not go on to the built-in list.
  if (token.stop_requested()) {
    _logger->Trace("LoadVersion task canceled");
    co_return std::nullopt;
  }
  _logger->Trace("LoadVersion Failed. Trying to use the built-in ones");
  _analyticsTracker->TrackEvent("Tables - LoadVersion Failed");
  co_return co_await LoadBuiltIn();
}

base::Task<std::optional<VersionMap>> TablesVersionsLoader::LoadFromWeb(std::stop_token token) {
  for (int number = 0; number < kTries; ++number) {
    // The first try starts at once. Delay gives false when it is stopped, which ends the rounds.
    if (number > 0 && !co_await Delay(kRetryDelay, token)) break;
    try {
      Outcome outcome = co_await Try(number, token);
      // Without tryAgain the result is final even when it holds no versions.
      if (!outcome.tryAgain) co_return std::move(outcome.versions);
    } catch (const std::exception& error) {
      _logger->Trace("LoadVersion - Exception: {0}", error.what());
    }
  }
  if (token.stop_requested()) _logger->Trace("LoadVersion task canceled");
  co_return std::nullopt;
}

base::Task<TablesVersionsLoader::Outcome> TablesVersionsLoader::Try(int number,
                                                                    std::stop_token token) {
  // Each call moves on to another base address, so it is made once per try and the result is kept
  // for the log and the request.
  const std::string url = GetVersionsUrl();
  _logger->Trace("LoadVersion ({0}) {1}", number, url);

  const std::optional<net::HttpResponse> response = co_await Get(url, kTimeout, token);
  if (!response) {
    // Stopped, not timed out: there is nobody to try again for.
    _logger->Trace("LoadVersion - TaskCanceled");
    co_return Outcome{};
  }
  if (response->outcome == net::HttpOutcome::TimedOut) co_return Outcome{.tryAgain = true};
  // The exception is caught in LoadFromWeb and uses up this try, so the next address gets its
  // turn.
  if (response->outcome == net::HttpOutcome::TooLarge) throw base::FormatError(response->error);
  // Ends the web rounds without further delays, and Load turns to the built-in list.
  if (response->outcome == net::HttpOutcome::ConnectionError) {
    _logger->Trace("LoadVersion HttpRequestException - network is unreachable - will not rety. {0}",
                   response->error);
    co_return Outcome{};
  }
  co_return ReadAnswer(url, *response);
}

TablesVersionsLoader::Outcome TablesVersionsLoader::ReadAnswer(
    const std::string& url, const net::HttpResponse& response) const {
  // An empty body is judged by its status: 404 is final, while 503, for example, is tried again.
  // An answer with a body goes to the parser whatever its status.
  if (response.body.empty()) {
    const std::string status = net::StatusName(response.status);
    _analyticsTracker->TrackEvent(
        "Tables - LoadVersion Failed to load url",
        base::Map{{"HttpStatus", status}, {"HttpStatusCode", response.status}, {"url", url}});
    if (response.status != kNotFound) return {.tryAgain = true};
    _logger->Trace("LoadVersion StatusCode = {0} - will not rety", status);
    return {};
  }

  const std::string json = response.Text();
  std::optional<VersionMap> versions = ParseVersionsJson(json);
  if (versions) {
    _logger->Trace("LoadVersion done - {0} items", versions->size());
  } else {
    _analyticsTracker->TrackEvent("Tables - LoadVersion Failed to prase versions json",
                                  base::Map{{"url", url}, {"json", json}});
  }
  // tryAgain stays false, so a "tables" that is not a list ends the web rounds too. Faults that
  // make the parser throw are tried again instead.
  return {.versions = std::move(versions)};
}

// Items() is null until the list has been read, so this looks again every 50 ms.
// TablesLoader::Load awaits InitializeAsync before it gets here.
base::Task<VersionMap> TablesVersionsLoader::LoadBuiltIn() {
  while (!_builtInTablesListService.Items()) co_await base::RealTime(kListPollPeriod);
  VersionMap versions;
  for (const auto& [name, version] : *_builtInTablesListService.Items()) versions[name] = version;
  co_return versions;
}

std::string TablesVersionsLoader::GetVersionsUrl() {
  return TablesConfig::GetTablesPath(true).value_or("") + "version.json";
}

// For example, {"tables": [{"name": "badges", "version": 7}]} gives one entry, badges with 7.
std::optional<VersionMap> TablesVersionsLoader::ParseVersionsJson(std::string_view json) const {
  const base::Map file = AsMap(base::ParseJson(json));
  const auto* tables = base::Require(file.Find("tables"), "The list of tables").If<base::List>();
  if (!tables) {
    _logger->Trace("Faield to prase versions json");
    return std::nullopt;
  }

  VersionMap versions;
  for (const base::Value& element : *tables) {
    const auto* entry = element.If<base::Map>();
    // An element that is no object, or lacks one of the keys, is skipped and the rest still count.
    if (!entry || !entry->Contains("name") || !entry->Contains("version")) continue;
    const auto* name = (*entry)["name"].If<std::string>();
    const auto* version = (*entry)["version"].If<std::int64_t>();
    // Here the whole list is refused: a version written as the string "7" throws rather than
    // leaving its table out.
    if (!name || !version) throw base::FormatError("A table's name or version is of a wrong kind");
    // When a name is listed twice, the later entry wins.
    versions[*name] = *version;
  }
  return versions;
}

}  // namespace Tavro::Quarn::Tables
