/*
 * Loads two pictures and a zone text for one content number, from the cache when all three files
 * are there and from the web when none is. The parts run as separate routines that fill the shared
 * _levelData, and each calls CheckLoaded() on arrival, so the one that completes the level raises
 * the event. JsonLoader is a single download whose text goes straight to its listeners.
 */
#include "game/play/legacy_loaders.h"

#include "engine/graphics/bitmap.h"
#include "game/play/level_files.h"
#include "net/http.h"
#include "sdk/deployment.h"

namespace {

constexpr int kLastClearedLevel = 99;

void ClearUselessData(int levelInd) {
  // The level just before levelInd is kept as well: with levelInd 10, the contents 1 to 8 are
  // removed and 9 stays. With levelInd 1 or 2 nothing is removed.
  for (int i = 1; i <= kLastClearedLevel && i + 1 < levelInd; ++i) {
    LevelFiles::Cached(i).Remove();
    Log::Info("Уровень {0}Удалён с устройства", i + 1);
  }
}

// Nothing for a file that cannot be read.
Task<base::Bytes> ReadFile(base::Path path) {
  if (engine::Application::Platform() == "Android") {
    co_return (co_await net::Fetch({.url = net::FileUrl(path), .allowFiles = true})).body;
  }
  co_return co_await base::OnWorker(
      [path] { return base::ReadBytes(path).value_or(base::Bytes()); });
}

}  // namespace

ImageLoader::ImageLoader(Component& host, int levelInd)
    : _host(host), _levelData{.levelInd = levelInd} {}

void ImageLoader::StartLoad(int index, LoadType /*type*/) { Run(Load(index + 1)); }

void ImageLoader::Run(Routine step) {
  // shared_from_this() throws unless a shared_ptr already owns the loader, so no step can be
  // started from the constructor.
  _host->StartRoutine(base::Holding(shared_from_this(), std::move(step)));
}

Routine ImageLoader::Load(int number) {
  // Clearing comes before counting, in one worker call. A number well below levelInd therefore
  // loses its files first, counts as 0 and is downloaded.
  const int cached = co_await base::OnWorker([levelInd = _levelData.levelInd, number] {
    ClearUselessData(levelInd);
    return LevelFiles::Cached(number).CountPresent();
  });
  if (cached == 3) LoadFromStorage(number);
  if (cached == 0) LoadFromWeb(number);
}

void ImageLoader::LoadFromStorage(int number) {
  const LevelFiles files = LevelFiles::Cached(number);
  for (const int slot : {0, 1}) Run(ReadImage(files.Picture(slot), slot));
  Run(ReadJson(files.Zones()));
}

void ImageLoader::LoadFromWeb(int number) {
  const LevelUrls urls{sdk::Deployment::Current().contentHosts[1] + "/wuj/5/", number};
  const LevelFiles files = LevelFiles::Cached(number);
  for (const int slot : {0, 1}) Run(DownloadImage(urls.Picture(slot), files.Picture(slot), slot));
  Run(DownloadJson(urls.Zones(), files.Zones()));
}

Routine ImageLoader::ReadImage(base::Path path, int slot) {
  SetPicture(slot, co_await engine::Texture::Decode(co_await ReadFile(path)));
  Log::Info("{0}загружено", path.string());
  CheckLoaded();
}

Routine ImageLoader::ReadJson(base::Path path) {
  _levelData.jsonLevel = base::AsText(co_await ReadFile(path));
  Log::Info("{0}загружено", path.string());
  CheckLoaded();
}

Routine ImageLoader::DownloadImage(std::string url, base::Path cachePath, int slot) {
  const net::HttpResponse response = co_await net::Fetch({.url = url});
  if (!response.Succeeded()) co_return OnLoadFailed.Raise(response.error);
  const engine::TexturePtr picture = co_await engine::Texture::Decode(response.body);
  if (!picture) co_return OnLoadFailed.Raise("The answer is not a picture");

  // The picture is handed over before the file is written, so the level does not wait for the
  // disk.
  SetPicture(slot, picture);
  CheckLoaded();
  // The cache gets a JPEG encoded anew from the picture, not the bytes that were received. The
  // worker has its own copy of them.
  co_await base::OnWorker([cachePath, file = response.body] {
    base::WriteFile(cachePath, engine::EncodeJpeg(engine::DecodePicture(file).value()));
  });
  Log::Info("{0}загружено на устройство", cachePath.string());
  Log::Info("{0}загружено", url);
}

Routine ImageLoader::DownloadJson(std::string url, base::Path cachePath) {
  const net::HttpResponse response = co_await net::Fetch({.url = url});
  if (!response.Succeeded()) co_return Log::Error(response.error);

  _levelData.jsonLevel = response.Text();
  CheckLoaded();
  co_await base::OnWorker([cachePath, file = response.body] { base::WriteFile(cachePath, file); });
  Log::Info("{0}загружено", url);
}

void ImageLoader::SetPicture(int slot, engine::TexturePtr picture) {
  (slot == 0 ? _levelData.picture1 : _levelData.picture2) = std::move(picture);
}

// Called after each part. While a part is missing, or the zones cannot be read, IsCorrect() is
// false and nothing is raised.
void ImageLoader::CheckLoaded() {
  if (_levelData.IsCorrect()) OnLoadColmlete.Raise(_levelData);
}

void JsonLoader::LoadJson() { _host->StartRoutine(base::Holding(shared_from_this(), Download())); }

Routine JsonLoader::Download() {
  const net::HttpResponse response = co_await net::Fetch({.url = _url});
  if (!response.Succeeded()) co_return Log::Error(response.error);
  OnLoadColmlete.Raise(response.Text());
}
