// Loaders for content in its older layout. The game itself uses LevelDataLoader. Each is made with
// std::make_shared, keeps itself alive once started, and ends with its host. Main thread.
#pragma once

#include <memory>
#include <string>

#include "base/files.h"
#include "game/foundation/prelude.h"
#include "game/play/level_data.h"

// The two pictures and the zone file of a level.
class ImageLoader : public std::enable_shared_from_this<ImageLoader> {
 public:
  enum class LoadType { DEFAULT, LOCAL, WEB };

  ImageLoader(Component& host, int levelInd);

  // Loads the content number `index` + 1, after dropping the levels well before `levelInd` from
  // the cache.
  void StartLoad(int index, LoadType type = LoadType::DEFAULT);

  base::Event<const LevelData&> OnLoadColmlete;
  // With the error of a picture's download.
  base::Event<const std::string&> OnLoadFailed;

  int LoadedLevels = 0;

 private:
  void Run(Routine step);

  Routine Load(int number);
  void LoadFromStorage(int number);
  void LoadFromWeb(int number);
  Routine ReadImage(base::Path path, int slot);
  Routine ReadJson(base::Path path);
  Routine DownloadImage(std::string url, base::Path cachePath, int slot);
  Routine DownloadJson(std::string url, base::Path cachePath);
  void SetPicture(int slot, engine::TexturePtr picture);
  void CheckLoaded();

  Handle<Component> _host;
  LevelData _levelData;
};

// One text from an address.
class JsonLoader : public std::enable_shared_from_this<JsonLoader> {
 public:
  JsonLoader(Component& host, std::string url) : _host(host), _url(std::move(url)) {}

  void LoadJson();

  base::Event<const std::string&> OnLoadColmlete;
  // Never raised: a failure is only logged.
  base::Event<const std::string&> OnLoadFailed;

 private:
  Routine Download();

  Handle<Component> _host;
  std::string _url;
};
