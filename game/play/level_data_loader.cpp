/*
 * Loads one level's pictures and zones from the app's own files, the cache or a content host.
 * StartLoad() leads to CheckLevelCount(), which decides when RunLoad() may begin; RunLoad() picks
 * the source, and CheckLoaded() judges the result and announces it. The parts of a transfer
 * overlap and fill the shared _levelData. The first failure sets _stop, after which this loader
 * reports no success. Failed loads are counted in LoadFailures, whose Source() selects the host
 * for the next request of a base URL.
 */
#include "game/play/level_data_loader.h"

#include <system_error>

#include "game/foundation/analytic_core.h"
#include "game/foundation/event_controller.h"
#include "game/foundation/json_helper.h"
#include "game/foundation/prefs_helper.h"
#include "game/foundation/settings_keys.h"
#include "game/foundation/test_logic.h"
#include "game/play/level_files.h"
#include "sdk/deployment.h"

namespace {

constexpr int kBuiltInLevels = 3;
constexpr auto kStagger = 100ms;
constexpr auto kCountTimeout = 5s;
constexpr auto kTransferTimeout = 10s;
// Parsing happens on the main thread, and a real zone file has a few kilobytes.
constexpr std::size_t kMaxJsonSize = 1 << 20;

// CheckLevelCount() and RunLoad() each ask anew, so a change of host between the two already
// applies to the level's files.
std::string BaseUrl() { return TestLogic::GetBaseImageUrl(LoadFailures::Current().Source()); }

net::HttpRequest FromHost(std::string url) {
  return {.url = std::move(url), .timeout = kTransferTimeout};
}

// Built-in files go through net::Fetch() as well, which lets DownloadImage() and DownloadJson()
// serve both the app's files and a host's.
net::HttpRequest FromApp(const base::Path& file) {
  return {.url = net::FileUrl(file), .timeout = kTransferTimeout, .allowFiles = true};
}

Task<net::HttpResponse> FetchJson(net::HttpRequest request) {
  request.maxBodySize = kMaxJsonSize;
  return net::Fetch(std::move(request));
}

// The number of a body such as {"count": 120}.
std::optional<int> ReadNumber(const net::HttpResponse& response, std::string_view name) {
  // A parse or conversion that throws a runtime_error comes out as nothing, so callers have a
  // single check to make.
  try {
    return base::Convert<int>(base::Convert<base::Map>(base::ParseJson(response.Text()))[name]);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

// Every loader reads the same facts, and they seldom change.
void Remember(std::string_view key, int value) {
  // The key is looked up first so that the number GetInt() gives for an absent key is not mistaken
  // for a stored one. An unchanged value is not written again.
  if (!Settings::HasKey(key) || Settings::GetInt(key) != value) {
    PrefsHelper::Instance()->SetInt(key, value);
  }
}

// `label` and `key` are bare pointers used after the wait, so they must point to text that
// outlives the routine, such as literals.
Routine CheckVersion(net::HttpRequest request, const char* label, const char* key) {
  const net::HttpResponse response = co_await FetchJson(std::move(request));
  if (!response.Succeeded()) {
    Log::Error(response.error);
  } else if (const auto version = ReadNumber(response, "version")) {
    Log::Info("{0} -  {1}", label, *version);
    Remember(key, *version);
  }
}

// The versions of the whole content lie on the fallback host, whichever serves the levels.
Routine CheckImagesVersion() {
  return CheckVersion({.url = sdk::Deployment::Current().contentHosts[1] + "/wuj/version.json"},
                      "Версия изображений", Keys::kImagesVersion);
}

Routine CheckLocalImagesVersion() {
  return CheckVersion(FromApp(engine::Application::BuiltInPath() / "version.json"),
                      "Версия локальных изображений", Keys::kLocalImagesVersion);
}

// Shared between attempts: the retry from the popup needs the path and the content after the first
// routine has ended.
struct CacheWrite {
  base::Path path;
  base::Bytes content;
  std::string savedLine;
  std::string failedLine;
};

Routine SaveToCache(std::shared_ptr<const CacheWrite> write) {
  try {
    co_await base::OnWorker([write] { base::WriteFile(write->path, write->content); });
    if (!write->savedLine.empty()) Log::Info(write->savedLine);
  } catch (const std::system_error&) {
    Log::Error(write->failedLine);
    // A failed write does not fail the level. The popup receives a callback that starts the same
    // write again, outside the loader's host.
    PrefsHelper::Instance()->CastNoSpacePopup([write] { base::Spawn(SaveToCache(write)); });
  }
}

Routine SaveImageToFile(base::Bytes bytes, int number, int slot) {
  const base::Path path = LevelFiles::Cached(number).Picture(slot);
  return SaveToCache(std::make_shared<CacheWrite>(path, std::move(bytes),
                                                  "[LevelDataLoader] saved " + path.string(),
                                                  "[LevelDataLoader] WRITE ERROR: NO DISK SPCE"));
}

// The text is copied into bytes before the routine is returned, so the view need not outlive this
// call.
Routine SaveJsonOnStorage(std::string_view text, int number) {
  return SaveToCache(std::make_shared<CacheWrite>(
      LevelFiles::Cached(number).Zones(), base::ToBytes(text), "", "WRITE ERROR: NO DISK SPACE"));
}

// Nothing for a file that cannot be read.
Task<base::Bytes> ReadFile(base::Path path, std::size_t limit) {
  auto [bytes, cause] = co_await base::OnWorker([path, limit] {
    std::string cause;
    auto bytes = base::ReadBytes(path, limit, cause);
    return std::pair(std::move(bytes), std::move(cause));
  });
  if (!bytes) Log::Error("Try/Catch => {0} cannot be read: {1}", path.string(), cause);
  co_return std::move(bytes).value_or(base::Bytes());
}

Routine After(base::Duration delay, Routine step) {
  co_await RealTime(delay);
  co_await step;
}

// The parts begin at 0, 100 and 200 ms and then overlap; none waits for the one before it to
// finish. The caller continues when the three are done, which is what CheckLoaded() relies on.
Routine Staggered(Routine firstPicture, Routine secondPicture, Routine zones) {
  std::vector<Routine> transfers;
  transfers.push_back(std::move(firstPicture));
  transfers.push_back(After(kStagger, std::move(secondPicture)));
  transfers.push_back(After(2 * kStagger, std::move(zones)));
  return base::WhenAll(std::move(transfers));
}

}  // namespace

LevelDataLoader::LevelDataLoader(Component& host, int levelInd)
    : _host(host), _levelInd(levelInd), _levelData{.levelInd = levelInd} {}

void LevelDataLoader::StartLoad() {
  // The two version checks only log and store a number, so the load does not wait for them.
  Run(CheckImagesVersion());
  Run(CheckLocalImagesVersion());
  Run(CheckLevelCount());
}

void LevelDataLoader::Run(Routine step) {
  _host->StartRoutine(base::Holding(shared_from_this(), std::move(step)));
}

Routine LevelDataLoader::CheckLevelCount() {
  _url = BaseUrl();
  const net::HttpRequest request{.url = _url + "images.json", .timeout = kCountTimeout};
  Log::Info(request.url);

  // A level within the last known count starts at once, beside the request. With 120 known, level
  // 100 starts now, while level 130 waits for the host and starts if it reports 130 or more.
  const bool started = Settings::GetInt(Keys::kLevelCount, kDefaultLevelCount) >= _levelInd;
  if (started) Run(RunLoad());

  const net::HttpResponse response = co_await FetchJson(request);
  if (!response.Succeeded()) {
    Log::Error(response.error);
    // Without an answer the load is tried all the same, since the cache may hold the level.
    if (!started) Run(RunLoad());
    co_return;
  }

  const std::optional<int> count = ReadNumber(response, "count");
  // A count outside 1 to kMaxLevel is neither announced nor stored, and a load that has already
  // started goes on undisturbed.
  if (!count || *count < 1 || *count > kMaxLevel) {
    // Ending in silence would leave the player behind the shutter for good.
    if (!started) RiseOnLoadFailed();
    co_return;
  }
  Log::Info("Всего {0} уровней", *count);
  EventController::Invoke(EventMessage::OnLevelCountUpdated, *count);
  Remember(Keys::kLevelCount, *count);
  if (!started && *count >= _levelInd) Run(RunLoad());
}

Routine LevelDataLoader::RunLoad() {
  _url = BaseUrl();
  Log::Info("RunLoad {0}", _levelInd);
  Log::Info(_url);

  const LevelFiles cache = LevelFiles::Cached(_levelInd);
  // The app's own files take precedence over the cache, but only for levels 1 to 3 and with the
  // flag on; level 4 goes to the cache or the host either way.
  if (_levelInd <= kBuiltInLevels && TestLogic::StartingImagesLocal()) {
    Log::Info("Загрузка уровня {0} из данных игры", _levelInd);
    co_await LoadFromAssets();
  } else if (co_await base::OnWorker([cache] { return cache.AllPresent(); })) {
    Log::Info("Загрузка уровня {0} из кеша", _levelInd);
    co_await LoadFromStorage();
  } else {
    Log::Info("Загрузка уровня {0} из СДН", _levelInd);
    OnWebLoading.Raise(_levelInd);
    // Another loader of the level has cached it meanwhile, and that one delivers it.
    if (!co_await LoadFromWeb(false)) co_return;
  }
  // Content from each of the three sources passes the same check before it is announced.
  co_await CheckLoaded();
}

Routine LevelDataLoader::LoadFromAssets() {
  const LevelFiles files = LevelFiles::BuiltIn(_levelInd);
  // Caching is off because these files are already on the device.
  return Staggered(DownloadImage(FromApp(files.Picture(0)), 0, false),
                   DownloadImage(FromApp(files.Picture(1)), 1, false),
                   DownloadJson(FromApp(files.Zones()), false));
}

Routine LevelDataLoader::LoadFromStorage() {
  const LevelFiles files = LevelFiles::Cached(_levelInd);
  return Staggered(ReadImgFromFile(files.Picture(0), 0), ReadImgFromFile(files.Picture(1), 1),
                   ReadJsonFromFile(files.Zones()));
}

Task<bool> LevelDataLoader::LoadFromWeb(bool force) {
  const LevelFiles cache = LevelFiles::Cached(_levelInd);
  // The cache is checked again because it may have filled since RunLoad() looked. CheckLoaded()
  // passes `force`, as the cached files may be the corrupt ones: they are all present, and without
  // it they would never be replaced.
  if (!force && co_await base::OnWorker([cache] { return cache.AllPresent(); })) co_return false;
  const LevelUrls urls{_url, _levelInd};
  co_await Staggered(DownloadImage(FromHost(urls.Picture(0)), 0, true),
                     DownloadImage(FromHost(urls.Picture(1)), 1, true),
                     DownloadJson(FromHost(urls.Zones()), true));
  co_return true;
}

Routine LevelDataLoader::DownloadImage(net::HttpRequest request, int slot, bool cache) {
  net::HttpResponse response = co_await net::Fetch(request);
  // A failed request and a body that is not a picture both leave the slot null and share the exit
  // below. That needs the slot to be null beforehand, also on the second attempt.
  if (response.Succeeded()) Picture(slot) = co_await engine::Texture::Decode(response.body);
  if (!Picture(slot)) co_return RiseOnLoadFailed();

  co_await RealTime(kStagger);
  // The body is moved away only here, after the decoding that needed it. The write is awaited, so
  // the level is announced after the first attempt to save it, successful or not.
  if (cache) co_await SaveImageToFile(std::move(response.body), _levelInd, slot);
  Log::Info("{0} загружено", request.url);
}

Routine LevelDataLoader::DownloadJson(net::HttpRequest request, bool cache) {
  const net::HttpResponse response = co_await FetchJson(request);
  if (!response.Succeeded()) co_return RiseOnLoadFailed();

  _levelData.jsonLevel = response.Text();
  // jsonLevel has to be set first, as ReadZones() parses a copy of it. Zones that cannot be read
  // raise no failure here; CheckLoaded() finds them.
  co_await ReadZones();
  if (cache) co_await SaveJsonOnStorage(_levelData.jsonLevel, _levelInd);
  Log::Info("{0} загружено", request.url);
}

Routine LevelDataLoader::ReadImgFromFile(base::Path path, int slot) {
  // Unlike in DownloadImage(), a picture that cannot be read or decoded is no failure yet: it
  // stays null, and CheckLoaded() downloads the level.
  Picture(slot) = co_await engine::Texture::Decode(co_await ReadFile(path, base::kMaxFileSize));
  Log::Info("{0} загружено", path.string());
}

Routine LevelDataLoader::ReadJsonFromFile(base::Path path) {
  _levelData.jsonLevel = base::AsText(co_await ReadFile(path, kMaxJsonSize));
  co_await ReadZones();
  Log::Info("{0} загружено", path.string());
}

// The zones are read on a worker while the pictures are decoded, so that neither the check on
// arrival nor the start of the level reads them on the main thread.
Routine LevelDataLoader::ReadZones() {
  // The worker gets its own copy of the text, because _levelData belongs to the main thread.
  auto read =
      co_await base::OnWorker([text = _levelData.jsonLevel] { return LevelData::ReadAside(text); });
  // The result is taken only if it belongs to the text now held. For an unreadable text it is
  // null; Zones() then parses again, throws, and IsCorrect() turns that into false.
  if (read && read->from == _levelData.jsonLevel) _levelData.readZones = std::move(read);
}

// Corrupt content is downloaded once more. If that is no better, the host has failed.
Routine LevelDataLoader::CheckLoaded() {
  // A part that failed has already reported it, so neither a check nor a second download follows.
  if (_stop) co_return;
  if (!_levelData.IsCorrect()) {
    // Clears the pictures along with the zones, so that a picture from the first attempt cannot
    // pass for one from the second.
    _levelData = {.levelInd = _levelInd};
    Log::Error("Level data has been corrupted");
    co_await LoadFromWeb(true);
    // The second download may have reported its own failure; going on would only report it again.
    if (_stop) co_return;
    if (!_levelData.IsCorrect()) co_return RiseOnLoadFailed();
  }
  OnLoadColmlete.Raise(_levelData);
}

void LevelDataLoader::RiseOnLoadFailed() {
  // exchange() returns the old value, so only the first call sees false. If both pictures and the
  // zones fail, the load still counts once and raises OnLoadFailed once, while the analytics error
  // is sent for each failure on a carrier network.
  const bool isFirst = !std::exchange(_stop, true);
  if (isFirst && ++LoadFailures::Current().count == LoadFailures::kUntilFallback) {
    Log::Info("CDN fallback link activated");
  }
  if (engine::Application::IsOnCarrierNetwork()) {
    AnalyticCore::Instance()->CastError("ImageNotLoaded", "");
  }
  // Raised after the count has gone up, so a new loader started by a listener already works with
  // the new count.
  if (isFirst) OnLoadFailed.Raise({_levelInd, _url});
}

engine::TexturePtr& LevelDataLoader::Picture(int slot) {
  return slot == 0 ? _levelData.picture1 : _levelData.picture2;
}
