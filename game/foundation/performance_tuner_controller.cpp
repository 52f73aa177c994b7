/*
 * Keeps one tuner for the whole run and times scene loads with it. The first controller to start
 * publishes the tuner through SetTuner(), and the static methods then work without a controller at
 * hand. The index and name overloads both end in the one that takes a Scene.
 */
#include "game/foundation/performance_tuner_controller.h"

namespace {

struct Started {
  sdk::Tuner* tuner = nullptr;
};

}  // namespace

sdk::Tuner* PerformanceTunerController::Tuner() { return base::Slot<Started>().tuner; }

void PerformanceTunerController::SetTuner(sdk::Tuner* tuner) {
  base::Slot<Started>().tuner = tuner;
}

void PerformanceTunerController::OnStart() {
  // A later controller, such as one in a scene loaded again, removes its own object, so the tuner
  // is not started or subscribed to twice.
  if (Tuner()) return Owner().Destroy();
  Owner().KeepAcrossScenes();
  SetTuner(&base::Provided<sdk::Tuner>());
  Log::Info("[PerformanceTunerInitializer] Android Performance Tuner started with code: {0}",
            sdk::NameOf(Tuner()->Start()));
  Tuner()->Uploaded += [](const std::string& request) {
    Log::Info("[PerformanceTunerInitializer] Telemetry uploaded with request name: {0}", request);
  };
}

auto PerformanceTunerController::StartLoadingScene(Scene scene) -> LoadingHandle {
  if (!Tuner()) return std::nullopt;
  return Tuner()->StartRecordingLoadingTime(sdk::Tuner::LoadingState::InterLevel,
                                            {.scene = static_cast<int>(scene)});
}

auto PerformanceTunerController::StartLoadingScene(int sceneIndex) -> LoadingHandle {
  // Index 0 becomes AssetsScenesLoadscene, and -1 becomes Invalid.
  return StartLoadingScene(static_cast<Scene>(sceneIndex + 1));
}

auto PerformanceTunerController::StartLoadingScene(std::string_view sceneName) -> LoadingHandle {
  const bool loaded = sceneName == engine::Scene::ActiveName();
  // A name other than the active scene's gives -1, so the load is still recorded, under Invalid.
  return StartLoadingScene(loaded ? engine::Scene::ActiveIndex() : -1);
}

void PerformanceTunerController::StopLoadingScene(LoadingHandle handle) {
  // The handle is empty when recording began without a tuner.
  if (handle && Tuner()) Tuner()->StopRecordingLoadingTime(*handle);
}
