/*
 * Waits frame by frame for the ad service, then frees its banner, if the stored current level is
 * above 0.
 */
#include "game/play/main_scene_manager.h"

#include "game/foundation/ad_controller.h"
#include "game/foundation/settings_keys.h"

void MainSceneManager::OnStart() {
  if (Settings::GetInt(Keys::kCurrentLevel) > 0) StartRoutine(ReleaseBanner());
}

Routine MainSceneManager::ReleaseBanner() {
  while (!AdController::AdService()) co_await NextFrame();
  AdController::AdService()->Banner().SetCanChangeState(true);
}
