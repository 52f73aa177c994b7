/*
 * Turns the start button off for one real second after a click; ActivateStartBt() turns it on at
 * once and tells the level loader.
 */
#include "game/play/start_button_fixer.h"

#include "game/play/level_loader.h"

void StartButtonFixer::OnClick() {
  startButton->SetInteractable(false);
  StartRoutine(ActivateBt());
}

Routine StartButtonFixer::ActivateBt() {
  co_await RealTime(1s);
  startButton->SetInteractable(true);
}

void StartButtonFixer::ActivateStartBt() {
  startButton->SetInteractable(true);
  base::Require(Scene::Find<LevelLoader>(), "The level loader").OnStartBtActivated();
}
