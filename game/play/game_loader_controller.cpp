/*
 * Initializes the remote configuration and then the social SDK, and loads the main scene once the
 * SDK has answered, whether or not it succeeded. The loaded scene is held back from activation
 * until Firebase is ready or a short deadline has passed.
 */
#include "game/play/game_loader_controller.h"

#include "engine/localization/localization.h"
#include "framework/analytics/firebase_helper.h"
#include "game/foundation/app_data_container.h"
#include "game/foundation/localizable_text.h"
#include "game/foundation/performance_tuner_controller.h"
#include "game/foundation/test_logic.h"
#include "sdk/social/social.h"

using engine::Localization;

void GameLoaderController::OnCreate() {
  TestLogic::Instance().Init();
  if (AppDataContainer::Current().IsChinaBuild() && Localization::Language() != "zh-TW") {
    Localization::SetLanguage("zh-CN");
    LocalizableText::UpdateAll();
  }

  auto& social = base::Provided<sdk::Social>();
  // Both branches lead to InitCallback(), which starts the load, so an SDK that is already up must
  // not skip it.
  if (social.IsInitialized()) {
    InitCallback();
  } else {
    social.Init({this, &GameLoaderController::InitCallback}, &OnHideEngine);
  }
}

void GameLoaderController::InitCallback() {
  auto& social = base::Provided<sdk::Social>();
  if (social.IsInitialized()) {
    social.ActivateApp();
  } else {
    Log::Info("Failed to Initialize the Facebook SDK");
  }
  // Also reached after a failed initialization, so the game starts without the social network.
  StartRoutine(StartLoad());
}

void GameLoaderController::OnHideEngine(bool isGameShown) { Time::SetScale(isGameShown ? 1 : 0); }

Routine GameLoaderController::StartLoad() {
  const auto recording = PerformanceTunerController::StartLoadingScene(_mainScene);
  engine::SceneLoad load = Scene::Load(_mainScene, /*allowActivation=*/false);
  co_await Until([load] { return load.Progress() >= engine::SceneLoad::kReady; });
  PerformanceTunerController::StopLoadingScene(recording);

  // Levels wait for the service on their own, so the menu need not wait long.
  co_await Until([deadline = base::Now() + 300ms] {
    // The deadline is fixed once, when the scene is ready, so the 300 ms do not include the
    // loading time.
    return Tavro::Framework::FirebaseHelper::Initialized() || base::Now() >= deadline;
  });
  load.SetAllowActivation(true);
}
