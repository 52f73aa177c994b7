// Fetches the content of one level, once: from the built-in files, the device's cache or the
// content host. On the way it refreshes the level count and the content versions. Main thread;
// files are read, written and decoded, and zones read, on workers.
#pragma once

#include <memory>
#include <string>

#include "game/foundation/level_loader_state.h"
#include "game/play/level_data.h"
#include "net/http.h"

// Made with std::make_shared. Once started it keeps itself alive, and it ends with its host.
class LevelDataLoader : public std::enable_shared_from_this<LevelDataLoader> {
 public:
  struct LoadFailData {
    int levelInd = 0;
    // The base address that was in use.
    std::string url;
  };

  // Until a content host has said otherwise.
  static constexpr int kDefaultLevelCount = 100;

  static int LoadFailCount() { return LoadFailures::Current().count; }
  static void SetLoadFailCount(int count) { LoadFailures::Current().count = count; }

  // `levelInd` is the content number.
  LevelDataLoader(Component& host, int levelInd);

  void StartLoad();

  // At most one of these two is raised, and only once.
  base::Event<const LevelData&> OnLoadColmlete;
  base::Event<const LoadFailData&> OnLoadFailed;
  // With the content number, when the loader turns to the network.
  base::Event<int> OnWebLoading;
  base::Event<> OnLevelCountEnded;

  int LoadedLevels = 0;

 private:
  void Run(Routine step);

  Routine CheckLevelCount();
  Routine RunLoad();
  Routine LoadFromAssets();
  Routine LoadFromStorage();
  // Unless `force`, fetches nothing and gives false when the cache has all of the level by now.
  Task<bool> LoadFromWeb(bool force);
  Routine DownloadImage(net::HttpRequest request, int slot, bool cache);
  Routine DownloadJson(net::HttpRequest request, bool cache);
  Routine ReadImgFromFile(base::Path path, int slot);
  Routine ReadJsonFromFile(base::Path path);
  Routine ReadZones();
  Routine CheckLoaded();
  void RiseOnLoadFailed();

  engine::TexturePtr& Picture(int slot);

  Handle<Component> _host;
  int _levelInd;
  LevelData _levelData;
  std::string _url;
  bool _stop = false;
};
