// Opens the settings, pause and exit popups, keeps the player's three settings, and serves the
// debug panel. Main thread.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/controls.h"
#include "engine/ui/popup.h"
#include "game/foundation/prelude.h"

class LevelController;

class MenuLogic : public Component {
 public:
  // While a level is being played, the settings are the pause window.
  void OnSettingsClick(bool fromPause);
  void OnExitBtClick();
  void OnGameEvent(const std::string& eventName);

  void OnSoundsToggleChange(bool on);
  void OnMusicToggleChange(bool on);
  void OnVibrationToggleChange(bool on);

  void OnClearDataClick();
  // Throws FormatError when the text is not a number.
  void OnSkipLevelsClick();

  // Its first button cancels and its second confirms. It sends "OnExitHided".
  Template exitPopUpTemplate;
  // Its first localized text is the title; its buttons are tutorial, play, exit and terms; its
  // toggles are sounds, music and vibration. It sends "OnSettingsHided".
  Template settingsPopUpTemplate;
  Handle<Object> facebookBt;
  // The label that makes room for facebookBt.
  Handle<Object> Level;
  Handle<Object> DebugButtonsContainer;
  Handle<engine::TextField> selectedLevelText;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  Routine SetToggle(std::vector<Handle<engine::Toggle>> toggles);

  Handle<LevelController> _levelController;
  Handle<engine::Popup> _settingsPopUp;
  Handle<engine::Popup> _exitPopUp;
  // The popup that is closing must not resume the level.
  bool _exit = false;
};
