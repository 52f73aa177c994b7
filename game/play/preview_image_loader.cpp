/*
 * Serves preview pictures from a shared map in memory, then from a file, then by download, with
 * one loader component for each request that memory cannot answer. The first request for a level
 * becomes its active loader and does the work; later ones attach to it as parasites and get the
 * same answer. Each loader retires before its callback runs, which takes it out of the active map
 * and destroys it. A version file beside the pictures tells when the stored ones are out of date.
 */
#include "game/play/preview_image_loader.h"

#include <algorithm>
#include <unordered_map>

#include "base/files.h"
#include "base/text.h"
#include "engine/scene/application.h"
#include "game/foundation/settings_keys.h"
#include "game/foundation/test_logic.h"
#include "net/http.h"

using engine::Application;
using engine::Texture;
using engine::TexturePtr;

namespace {

// The attempts alternate between two hosts, so each is tried twice.
constexpr int kAttempts = 4;
// 4 MiB, the limit for a stored file as well as for a download.
constexpr std::size_t kMaxPreviewSize = 4 << 20;

struct Previews {
  Handle<Object> hostObject;
  std::unordered_map<int, TexturePtr> sprites;
  // By level number, the loader that does the work. Parasites are not listed here.
  std::unordered_map<int, Handle<PreviewImageLoader>> activeLoaders;
  base::Semaphore downloads{PreviewImageLoader::MAX_LOADERS_COUNT};
  // The host that worked last.
  bool useFallbackUrl = false;
};

Previews& Shared() { return base::Slot<Previews>(); }

base::Path PreviewFile(int levelNumber) {
  return Application::PersistentDataPath() / fmt::format("preview_{0}.jpg", levelNumber);
}

base::Path VersionFile() { return Application::PersistentDataPath() / "preview_version.txt"; }

}  // namespace

Handle<PreviewImageLoader> PreviewImageLoader::Load(int levelNumber, Handle<engine::Image> image,
                                                    bool activate, Handle<Object> preloader) {
  const auto showBusy = [preloader](bool busy) {
    if (preloader) preloader->SetActive(busy);
  };
  // The image and the preloader may be gone by the time the picture arrives, so their handles are
  // checked then.
  const auto loader = Load(levelNumber, [=](const TexturePtr& sprite) {
    if (image) image->texture = sprite;
    if (image && activate) image->Owner().SetActive(true);
    showBusy(false);
  });
  // Without a loader the callback has already run. Showing the preloader now would leave it on,
  // with nothing to hide it.
  if (loader) {
    showBusy(true);
    loader->Failed += [showBusy] { showBusy(false); };
  }
  return loader;
}

Handle<PreviewImageLoader> PreviewImageLoader::Load(int levelNumber, Callback callback) {
  Previews& shared = Shared();
  if (const auto cached = shared.sprites.find(levelNumber); cached != shared.sprites.end()) {
    // Passes a pointer of its own, so a callback that clears the map does not take the picture
    // away from itself.
    callback(TexturePtr(cached->second));
    return nullptr;
  }
  if (!shared.hostObject) {
    shared.hostObject = Scene::Create("[PreviewImageLoader]");
    shared.hostObject->KeepAcrossScenes();
  }

  auto& loader = shared.hostObject->Add<PreviewImageLoader>();
  loader._levelIndex = levelNumber;
  loader._callback = std::move(callback);
  // The lookup adds an empty handle for a level not being loaded, and the new loader then fills
  // it.
  if (auto& active = shared.activeLoaders[levelNumber]) {
    active->_parasiteLoaders.emplace_back(loader);
  } else {
    active = loader;
    loader.StartRoutine(loader.DoLoad());
  }
  return loader;
}

// A stored file that is missing or does not decode leads to a download.
Routine PreviewImageLoader::DoLoad() {
  auto cached = co_await base::OnWorker(
      [file = PreviewFile(_levelIndex)] { return base::ReadBytes(file, kMaxPreviewSize); });
  TexturePtr texture;
  if (cached) texture = co_await Texture::Decode(*std::move(cached));
  if (!texture) texture = co_await Download();
  Finish(texture);
}

Task<TexturePtr> PreviewImageLoader::Download() {
  // Held until this method ends, through all its attempts, so no more than MAX_LOADERS_COUNT
  // downloads run at once. Previews read from a file need no permit.
  const auto permit = co_await Shared().downloads.Acquire();
  // A local copy, since other downloads may change the shared choice while this one waits.
  // Starting from false, the attempts use hosts 0, 1, 0 and 1.
  bool useFallbackUrl = Shared().useFallbackUrl;
  for (int attempt = 0; attempt < kAttempts; ++attempt, useFallbackUrl = !useFallbackUrl) {
    const std::string url = fmt::format(
        "{0}{1}_preview.jpg", TestLogic::GetBaseImageUrl(useFallbackUrl ? 1 : 0), _levelIndex);
    auto response =
        co_await net::Fetch({.url = url, .timeout = 30s, .maxBodySize = kMaxPreviewSize});
    TexturePtr texture;
    if (response.Succeeded()) texture = co_await Texture::Decode(std::move(response.body));
    if (texture) {
      Shared().useFallbackUrl = useFallbackUrl;
      // The worker gets its own copy of the bytes and does not depend on the texture.
      base::PostToWorker([number = _levelIndex,
                          bytes = base::Bytes(texture->File().begin(), texture->File().end())] {
        SavePreviewImage(number, bytes);
      });
      co_return texture;
    }
    Log::Info("[PreviewImageLoader] Error loading image: " + url);
  }
  co_return nullptr;
}

void PreviewImageLoader::Finish(const TexturePtr& texture) {
  // Stored before the answers, so a callback that asks for this level again is served from memory.
  if (texture) Shared().sprites[_levelIndex] = texture;
  Answer(texture);
  // Takes the list out first, so nothing a callback does can change it during the loop.
  for (const auto& parasite : std::exchange(_parasiteLoaders, {})) {
    if (parasite) parasite->Answer(texture);
  }
}

void PreviewImageLoader::Answer(const TexturePtr& texture) {
  // Comes before the callback, so a new request made there for the same level does not attach to a
  // loader that has finished.
  Retire();
  const Callback callback = std::exchange(_callback, {});
  // A cancelled loader has no callback left, and then Failed is not raised either.
  if (callback) base::LogFailure([&] { texture ? callback(texture) : Failed.Raise(); });
}

void PreviewImageLoader::Cancel() {
  _callback = {};
  const auto waits = [](const auto& parasite) { return parasite && !parasite->_retired; };
  // A parasite still waits for the picture, so this loader carries on without a callback of its
  // own.
  if (std::ranges::any_of(_parasiteLoaders, waits)) return;
  StopAllRoutines();
  Retire();
}

void PreviewImageLoader::Retire() {
  if (std::exchange(_retired, true)) return;
  auto& active = Shared().activeLoaders;
  // A parasite has the same level number as its active loader. When it retires, the entry belongs
  // to the other and must stay.
  if (const auto mine = active.find(_levelIndex); mine != active.end() && mine->second == this) {
    active.erase(mine);
  }
  Destroy();
}

void PreviewImageLoader::SavePreviewImage(int levelNumber, base::ByteView bytes) {
  base::WriteFile(PreviewFile(levelNumber), bytes);
  const int version = Settings::GetInt(Keys::kImagesVersion);
  // The first picture saved stamps the cache with the content version; later ones leave the stamp
  // alone.
  if (version > 0 && !base::FileExists(VersionFile())) {
    base::WriteFile(VersionFile(), std::to_string(version));
  }
}

bool PreviewImageLoader::CheckPreviewCacheVersion(int version) {
  if (version <= 0) version = Settings::GetInt(Keys::kImagesVersion);
  if (version <= 0) return true;
  const auto cached = base::ParseInteger(base::ReadText(VersionFile()).value_or(""));
  // A missing or unreadable stamp counts as a match. A stamp of 3 with a wanted version of 4
  // clears the cache and gives false.
  if (!cached || *cached == version) return true;
  ClearCache();
  return false;
}

void PreviewImageLoader::ClearCache() {
  ClearRuntimeCache();
  for (const auto& file : base::ListFiles(Application::PersistentDataPath(), "preview_", ".jpg")) {
    base::RemoveFile(file);
  }
  // The pattern above does not match the stamp. It has to go as well, so that the next saved
  // picture writes the current version.
  base::RemoveFile(VersionFile());
}

void PreviewImageLoader::ClearRuntimeCache() { Shared().sprites.clear(); }
