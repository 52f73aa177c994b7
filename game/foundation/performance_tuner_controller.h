// Starts the performance tuner once a run, and records with it how long scenes take to load. Main
// thread.
#pragma once

#include <optional>
#include <string_view>

#include "game/foundation/prelude.h"
#include "sdk/tuner/tuner.h"

class PerformanceTunerController : public Component {
 public:
  // A scene's index in the build, plus one.
  enum class Scene { Invalid, AssetsScenesLoadscene, AssetsScenesMainscene };

  using LoadingHandle = std::optional<sdk::Tuner::LoadingHandle>;

  // Null until the first controller starts.
  static sdk::Tuner* Tuner();
  static void SetTuner(sdk::Tuner* tuner);

  // These give nothing while there is no tuner.
  static LoadingHandle StartLoadingScene(Scene scene);
  static LoadingHandle StartLoadingScene(int sceneIndex);
  // Only a scene that is loaded already is known by its name.
  static LoadingHandle StartLoadingScene(std::string_view sceneName);
  static void StopLoadingScene(LoadingHandle handle);

 protected:
  void OnStart() override;
};
