// Guards the menu's start button. Main thread.
#pragma once

#include "engine/ui/button.h"
#include "game/foundation/prelude.h"

class StartButtonFixer : public Component {
 public:
  // Keeps the button from being pressed twice while the shutter closes.
  void OnClick();
  // Called once the start view is ready.
  void ActivateStartBt();

  Handle<engine::Button> startButton;

 private:
  Routine ActivateBt();
};
