/*
 * Builds the settings and exit popups from templates, wires their buttons to the level controller
 * and pauses the level while they are open. Resuming is not done by the buttons: when a popup
 * hides, its event reaches OnGameEvent, which resumes the level unless _exit is set or the exit
 * popup is still open. The toggles are loaded from the settings a frame after the popup opens, and
 * their handlers store each change.
 */
#include "game/play/menu_logic.h"

#include <array>

#include "base/text.h"
#include "engine/ui/game_events.h"
#include "game/foundation/analytic_core.h"
#include "game/foundation/localizable_text.h"
#include "game/foundation/prefs_helper.h"
#include "game/foundation/settings_keys.h"
#include "game/play/level_loader.h"
#include "game/play/session/level_controller.h"
#include "sdk/deployment.h"
#include "sdk/social/social.h"

using engine::Button;
using engine::Popup;
using engine::Toggle;

namespace {

// In the order of the settings popup's toggles.
constexpr std::array kToggleKeys{Keys::kSounds, Keys::kMusic, Keys::kVibration};

void SetKey(const Object& object, std::string key) {
  auto& text = base::Require(object.FindInChildren<LocalizableText>(true), "A localized text");
  text.value = std::move(key);
  text.UpdateValue();
}

void Store(const char* key, bool on) { PrefsHelper::Instance()->SetInt(key, on ? 1 : 0); }

}  // namespace

void MenuLogic::OnCreate() { engine::GameEvents::Heard() += {this, &MenuLogic::OnGameEvent}; }

void MenuLogic::OnStart() { _levelController = Scene::Find<LevelController>(); }

// Asked anew each frame, so a login or logout shows without an event. Until the social service is
// initialized the layout stays as it is.
void MenuLogic::OnUpdate() {
  const auto& social = base::Provided<sdk::Social>();
  if (!social.IsInitialized()) return;
  Level->SetPosition({social.IsLoggedIn() ? 0.0F : -100.0F, Level->Position().y});
  facebookBt->SetActive(!social.IsLoggedIn());
}

void MenuLogic::OnExitBtClick() {
  _levelController->StopAdWait();
  Popup& popup = Popup::Create(exitPopUpTemplate);
  _exitPopUp = popup;
  const auto buttons = popup.Owner().FindAllInChildren<Button>(true);
  // Cancelling only hides the popup. The level resumes when OnGameEvent hears "OnExitHided".
  buttons.at(0)->Clicked += {&popup, &Popup::Hide};
  buttons.at(1)->Clicked += {this, [this, &popup] {
                               // Set before Hide, because the event that follows hiding would
                               // otherwise resume the level that is being left.
                               _exit = true;
                               popup.Hide();
                               _levelController->ExitInMenu(/*fromWin=*/false);
                             }};
  popup.Show();
  _levelController->PauseLevel();
}

void MenuLogic::OnSettingsClick(bool fromPause) {
  _levelController->StopAdWait();
  Log::Error("OnSettingsClick");
  if (!fromPause) AnalyticCore::Instance()->CastWindowShown("settingsPopUp");

  Popup& popup = Popup::Create(settingsPopUpTemplate);
  _settingsPopUp = popup;
  popup.Show();

  auto buttons = popup.Owner().FindAllInChildren<Button>(true);
  // Buttons that share an object with a toggle are dropped, so that the indexes 0 to 3 below meet
  // the four plain buttons.
  std::erase_if(buttons,
                [](const auto& button) { return button->Owner().template Find<Toggle>(); });
  Button& tutorial = *buttons.at(0);
  Button& play = *buttons.at(1);
  Button& exit = *buttons.at(2);
  Button& terms = *buttons.at(3);

  tutorial.Pressed += [] { Popup::Show("TutorialPopup"); };
  exit.Pressed += {&popup, &Popup::Hide};
  terms.Pressed += [] { engine::Application::OpenUrl(sdk::Deployment::Current().termsUrl); };
  // Outside a level there is nothing to resume when this popup hides. In a level this clears a
  // value left from before.
  _exit = !_levelController->InLevel();
  if (_levelController->InLevel()) {
    SetKey(popup.Owner(), "PAUSE_WINDOW_TITLE");
    SetKey(play.Owner(), "OPTIONS_WINDOW_PLAY_BUTTON");
    play.Pressed += {&popup, &Popup::Hide};
    // Exit already hides this popup. In a level it also opens the exit popup, and OnGameEvent then
    // finds that one open and keeps the level paused.
    exit.Pressed += {this, &MenuLogic::OnExitBtClick};
  } else {
    SetKey(popup.Owner(), "OPTIONS_WINDOW_TITLE");
    SetKey(exit.Owner(), "BUTTON_CLOSE");
    // In the menu the tutorial replaces the settings; in a level it opens with the pause window
    // still there.
    tutorial.Pressed += {&popup, &Popup::Hide};
    play.Owner().SetActive(false);
  }

  const auto toggles = popup.Owner().FindAllInChildren<Toggle>(true);
  toggles.at(0)->ValueChanged += {this, &MenuLogic::OnSoundsToggleChange};
  toggles.at(1)->ValueChanged += {this, &MenuLogic::OnMusicToggleChange};
  toggles.at(2)->ValueChanged += {this, &MenuLogic::OnVibrationToggleChange};
  StartRoutine(SetToggle(toggles));
  _levelController->PauseLevel();
}

// Relies on the order of kToggleKeys matching the toggles, and on the at(2) before its start
// having proved that there are three. The popup may be gone after the frame's wait, hence the
// check of each handle. A key never stored reads as 1, and a value other than 0 or 1 leaves its
// toggle as the template has it.
Routine MenuLogic::SetToggle(std::vector<Handle<Toggle>> toggles) {
  co_await NextFrame();
  for (std::size_t i = 0; i < kToggleKeys.size(); ++i) {
    const int stored = Settings::GetInt(kToggleKeys[i], 1);
    if (toggles[i] && (stored == 0 || stored == 1)) toggles[i]->SetOn(stored == 1);
  }
}

void MenuLogic::OnSoundsToggleChange(bool on) { Store(Keys::kSounds, on); }
void MenuLogic::OnMusicToggleChange(bool on) { Store(Keys::kMusic, on); }
void MenuLogic::OnVibrationToggleChange(bool on) { Store(Keys::kVibration, on); }

void MenuLogic::OnGameEvent(const std::string& eventName) {
  if (eventName == "OnLevelLoaded") {
    // A loaded level is one to resume, so the mark left by an earlier exit or by the menu's
    // settings is cleared.
    _exit = false;
  } else if (eventName == "OnExitHided" || eventName == "OnSettingsHided") {
    // The pause window finishes hiding under the exit popup that it has opened.
    const bool asking = _exitPopUp && _exitPopUp->IsOpen();
    if (!_exit && !asking) _levelController->ResumeLevel();
  }
}

void MenuLogic::OnClearDataClick() {
  auto& social = base::Provided<sdk::Social>();
  if (social.IsLoggedIn()) social.LogOut();
  // The toggle keys go too, so SetToggle reads its default of 1 for them afterwards.
  Settings::DeleteAll();
  Settings::Save();
}

void MenuLogic::OnSkipLevelsClick() {
  const auto number = base::ParseInteger(selectedLevelText->Value());
  if (!number) throw base::FormatError("The level to skip to is not a number");
  LevelLoader* loader = Scene::Find<LevelLoader>();
  // A number outside 1 to kMaxLevel is ignored, as is the click when the scene has no loader.
  if (*number <= 0 || *number > kMaxLevel || !loader) return;
  // The text counts from 1 and the loader from 0, so "12" sets both levels to 11.
  loader->SetVisualLevel(*number - 1);
  loader->SetInternalLevel(*number - 1);
}
