// The menu's social login button, which remote configuration shows or hides. Main thread.
#pragma once

#include "game/foundation/prelude.h"

class FBController : public Component {
 public:
  static void Login();
  static void LogOut();
  void OnDataFetched();
  // Moves the level label aside for the button, or back.
  void FixLevel(bool isOn);

  Handle<Object> fbButton;
  Handle<Object> Level;

 protected:
  void OnEnable() override;
  void OnStart() override;
  void OnDisable() override;
};
