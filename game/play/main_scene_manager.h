// Lets the banner change its state for a player who has finished a level. Main thread.
#pragma once

#include "game/foundation/scene_singleton.h"

class MainSceneManager : public SceneSingleton<MainSceneManager> {
 protected:
  void OnStart() override;

 private:
  static Routine ReleaseBanner();
};
