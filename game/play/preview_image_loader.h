// One request for the small picture of a level in the list. It is served from memory, then from
// the device, then from the content hosts. Main thread.
#pragma once

#include <vector>

#include "engine/ui/image.h"
#include "game/foundation/prelude.h"

class PreviewImageLoader : public Component {
 public:
  using Callback = base::Delegate<const engine::TexturePtr&>;

  static constexpr int MAX_LOADERS_COUNT = 3;

  // Level numbers count from 1. Both give no loader when the preview came from memory, at once.
  static Handle<PreviewImageLoader> Load(int levelNumber, Handle<engine::Image> image,
                                         bool activate, Handle<Object> preloader);
  static Handle<PreviewImageLoader> Load(int levelNumber, Callback callback);

  // Clears the cache, and gives false, when it was filled for another content version. A version
  // of 0 or less stands for the one in the settings.
  static bool CheckPreviewCacheVersion(int version);
  static void ClearCache();
  static void ClearRuntimeCache();
  // Any thread.
  static void SavePreviewImage(int levelNumber, base::ByteView bytes);

  int LevelIndex() const { return _levelIndex; }
  // The transfer goes on only while other requests wait for it.
  void Cancel();

  // Raised in place of the callback when the preview cannot be had.
  base::Event<> Failed;

 private:
  Routine DoLoad();
  Task<engine::TexturePtr> Download();
  // Answers this request and its parasites, and ends them. Null stands for a failure.
  void Finish(const engine::TexturePtr& texture);
  void Answer(const engine::TexturePtr& texture);
  void Retire();

  int _levelIndex = 0;
  Callback _callback;
  // Later requests for the same level, which wait on this one.
  std::vector<Handle<PreviewImageLoader>> _parasiteLoaders;
  bool _retired = false;
};
