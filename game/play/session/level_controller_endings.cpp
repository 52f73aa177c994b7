/*
 * Takes a level from its last find, or from leaving, skipping or losing it, to the next level or
 * the menu. A win runs through CompleteLevel, the all-found animation, the win popup and then the
 * next level or the menu, with named events linking the stages. Changes of screen happen behind
 * the shutter, and `_inExitInMenu` tells its two handlers which way the player is going. The ways
 * out share ForgetFinds, which returns the counter to its empty state.
 */
#include "engine/ui/game_events.h"
#include "game/foundation/analytic_core.h"
#include "game/foundation/settings_keys.h"
#include "game/play/level_loader.h"
#include "game/play/levels_list_controller.h"
#include "game/play/rate_app_controller.h"
#include "game/play/session/health_system.h"
#include "game/play/session/level_controller.h"
#include "game/play/session/lose_popups.h"
#include "game/play/win_popup.h"

namespace {

// With the step below, the rating dialog is due at visual levels 15, 50, 85 and so on.
constexpr int kFirstRatedLevel = 15;
constexpr int kLevelsBetweenRatings = 35;
// Well after the level's start, and before it can have been won.
constexpr base::Duration kWinPopupBuiltAfter = 1500ms;

}  // namespace

void LevelController::CheckLevelComplete() {
  // Relies on OnFindClick having counted the find already.
  if (_foundDiffCount == ZoneCount()) StartRoutine(CompleteLevel());
}

// What must not be lost is stored and reported before the first wait, because StopLevel can end
// the routine at any later one. The animation starts about 1.1 s after the last find.
Routine LevelController::CompleteLevel() {
  StopAdWait();
  Settings::SetInt(Keys::kTutorial, 1);
  ReportLevelFinish("WIN");
  AnalyticCore::Instance()->AddUserProperty("gamesWon", 1);
  co_await RealTime(100ms);

  BlockUi();
  ReportLevelAchieved();
  // Taps count until here, some 100 ms after the last find, which is why OnMissClick checks for a
  // won level.
  _inLevel = false;
  OnLevelComplete.Raise();
  co_await RealTime(100ms);

  // Runs as a routine of its own, so the animation does not wait for the loader to finish.
  StartRoutine(_levelLoader->CompleteLevel(_lifeMedal, _hintMedal));
  co_await RealTime(100ms);

  co_await GameTime(800ms);
  CastWinAnim();
}

void LevelController::CastWinAnim() { _marksDoneAnim->SetActive(true); }

void LevelController::CastWinPopUp() {
  // Taking the prepared popup also empties its handle, so that MakeWinPopupReady builds another
  // for the next level. If the win came before one was ready, it is built now.
  _winPopup =
      _readyWinPopup ? *std::exchange(_readyWinPopup, {}) : engine::Popup::Create(winPopupTemplate);
  _winPopup->Show();
  WinPopup* holder = _winPopup->Owner().Find<WinPopup>();
  if (!holder) return;
  // Medals are only ever switched on here, so the template has to hold them switched off.
  if (_lifeMedal) holder->lifeMedal->SetActive(true);
  if (_hintMedal) holder->hintMedal->SetActive(true);
  if (holder->LevelNumberText) {
    // The loader has moved on, so its index is the number of the level that was won.
    holder->LevelNumberText->addDataX = std::to_string(_levelLoader->InternalLevel());
    holder->LevelNumberText->UpdateValue();
  }
  if (holder->CloseButton) {
    holder->CloseButton->Clicked += {this, [this] {
                                       // Passing true leaves out the finish report, as
                                       // CompleteLevel has already reported the win.
                                       ExitInMenu(true);
                                       EndLevel();
                                     }};
  }
}

// The win popup is built while the level is played and kept out of sight, so that the frame of the
// last find's animation only fills it in and shows it.
Routine LevelController::MakeWinPopupReady() {
  co_await RealTime(kWinPopupBuiltAfter);
  // One left over from a level that ended without a win is kept for this one.
  if (_readyWinPopup) co_return;
  engine::Popup& ready = engine::Popup::Create(winPopupTemplate);
  ready.Owner().SetActive(false);
  _readyWinPopup = ready;
}

void LevelController::OnWinCanvasShown() {
  const int beyondFirst = _levelLoader->VisualLevel() - kFirstRatedLevel;
  // `_rated` limits the dialog to once in this controller's lifetime.
  if (!_rated && beyondFirst >= 0 && beyondFirst % kLevelsBetweenRatings == 0) {
    Log::Error("=============ANDROID RATE=============");
    RateAppController::ShowRateAppDialog();
    _rated = true;
  }
  SetLevelCanvasesEnabled(false);
}

void LevelController::OnNextLevelClick() {
  SetLevelCanvasesEnabled(true);
  // Keeps a second press of the button from ending the level again while the shutter closes.
  base::Require(_winPopup->Owner().FindInChildren<engine::Button>(), "The win popup's button")
      .SetInteractable(false);
  ChangeLevel();
  Log::Info("Старт уровня {0}", _levelLoader->VisualLevel() + 1);
}

void LevelController::ChangeLevel() {
  OnLevelEnded.Raise(true);
  ForgetFinds();
}

// The shutter now covers the screen, so the popup and the views can be swapped unseen.
// `_inExitInMenu` stays set, since OnShutterOpened still reads it and then clears it.
void LevelController::OnShutterClosed() {
  if (_winPopup) _winPopup->Hide();
  levelView->SetEnabled(!_inExitInMenu);
  if (!_inExitInMenu) {
    // Undoes the BlockUi of CompleteLevel.
    UnlockUi();
    _levelLoader->OnShutterShown();
    return;
  }
  SetLevelCanvasesEnabled(false);
  startupView->SetEnabled(true);
  _levelLoader->SetInMenu(true);
  StartRoutine(_levelLoader->HideShutter());
  if (const auto list = LevelsListController::Instance()) list->Refresh();
}

void LevelController::OnShutterOpened() {
  if (_inExitInMenu) {
    _levelLoader->CastFacebookPopup();
  } else {
    _levelLoader->OnShutterHide();
  }
  _inExitInMenu = false;
}

void LevelController::ExitInMenu(bool fromWin) {
  StopAdWait();
  tipArrow->SetActive(false);
  // Leaving with no lives left is a loss, and leaving with some is a break. The report comes
  // before ExitLevel resets the count of finds.
  if (!fromWin) ReportLevelFinish(HealthSystem::Instance()->CheckLowHealth() ? "LOSS" : "BREAK");
  // Has to be set before the shutter is cast, because OnShutterClosed chooses the view by it.
  _inExitInMenu = true;
  ExitLevel();
  _levelLoader->CastShutter();
  _levelLoader->OnExitInMenu();
}

void LevelController::ExitLevel() {
  StopAdWait();
  StopLevel();
  // It would go on pulsing, unseen, behind the menu.
  StopHintHighlight();
  if (timeoutPopUp) timeoutPopUp->Hide();
  // Started after StopLevel, which stops all routines and would end this one too.
  StartRoutine(LeaveLevelSoon());
  engine::Application::KeepScreenAwake(false);
}

Routine LevelController::LeaveLevelSoon() {
  co_await RealTime(500ms);
  _inLevel = false;
}

void LevelController::EndLevel() {
  ExitLevel();
  OnLevelEnded.Raise(false);
  ForgetFinds();
}

void LevelController::StopLevel() {
  // This also ends a pending MakeWinPopupReady or CompleteLevel, so no win popup or animation
  // turns up after the level was left.
  StopAllRoutines();
  OnLevelExit.Raise();
  ForgetFinds();
}

void LevelController::ReloadLevel() {
  ReportLevelFinish("LOSS");
  OnLevelReloaded.Raise();
  ForgetFinds();
  HealthSystem::Instance()->RestoreHealth();
}

void LevelController::SkipLevel() {
  // A level that is being won would be completed twice.
  if (_foundDiffCount == ZoneCount()) return;
  OnLevelExit.Raise();
  ClearMarkers();
  ReportLevelFinish("SKIP");
  Log::Error("LevelSkip");
  // A skipped level counts as completed, with neither medal.
  StartRoutine(_levelLoader->CompleteLevel(false, false));
  _levelLoader->OnStartLevelClick();
  if (timeoutPopUp) timeoutPopUp->Hide();
}

void LevelController::ShowLevelEndPopup() {
  AnalyticCore::Instance()->CastWindowShown("timeIsOverPopup");
  tipArrow->SetActive(false);
  engine::Popup::Show(LosePopup::kName);
}

// Ticks and count are reset together, because the count says which tick comes next.
void LevelController::ForgetFinds() {
  ClearMarkers();
  _foundDiffCount = 0;
}

void LevelController::SetLevelCanvasesEnabled(bool enabled) {
  for (const Handle<engine::Layer>& canvas : levelCanvases) canvas->SetEnabled(enabled);
}
