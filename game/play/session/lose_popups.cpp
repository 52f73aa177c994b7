/*
 * Runs the two popups of a lost level. HealthOverPopup counts down to a rewarded video, or first
 * waits until one is ready, and a refusal leads on to LosePopup. Lives come back through the
 * OnHealthRestored event: a successful video raises it, as do LosePopup's try-again and menu
 * buttons, and HealthOverPopup closes itself on hearing it. StartWait() and StartCountdown() stop
 * their old routine before they start a new one, so two of a kind do not run side by side.
 */
#include "game/play/session/lose_popups.h"

#include "engine/ui/text.h"
#include "game/foundation/ad_controller.h"
#include "game/foundation/event_controller.h"
#include "game/play/level_loader.h"
#include "game/play/session/level_controller.h"

using engine::Popup;

namespace {

constexpr int kCountdownSeconds = 5;

}  // namespace

void LosePopup::OnStart() {
  tryAgainBt->Pressed += {this, &LosePopup::OnTryAgainClick};
  menuBt->Pressed += {this, &LosePopup::OnMenuClick};
  nextBt->Pressed += {this, &LosePopup::OnNextBtClick};
}

void LosePopup::OnTryAgainClick() {
  EventController::Invoke(EventMessage::OnHealthRestored);
  Owner().Get<Popup>().Hide();
  LevelController::Instance().ReloadLevel();
}

void LosePopup::OnMenuClick() {
  Owner().Get<Popup>().Hide();
  // Before the lives return, because the report tells a loss by them.
  LevelController::Instance().ExitInMenu(false);
  EventController::Invoke(EventMessage::OnHealthRestored);
}

void LosePopup::OnNextBtClick() {
  Owner().Get<Popup>().Hide();
  LevelLoader::Instance().StartNextLevel();
}

void HealthOverPopup::OnEnable() {
  EventController::AddListener(EventMessage::OnHealthRestored, this, &HealthOverPopup::Hide);
}

void HealthOverPopup::OnDisable() {
  EventController::RemoveListener(EventMessage::OnHealthRestored, this, &HealthOverPopup::Hide);
}

void HealthOverPopup::OnStart() {
  _time = kCountdownSeconds;
  adCountdown->SetText(std::to_string(_time));
  startAdBt->Pressed += {this, &HealthOverPopup::OnAdClick};
  refuseBt->Pressed += {this, &HealthOverPopup::OnRefuseClick};
  if (AdController::RewardedVideoIsReady()) {
    StartCountdown();
  } else {
    StartWait();
  }
}

void HealthOverPopup::Hide() {
  _countdownRoutine.Stop();
  _waitRoutine.Stop();
  Owner().Get<Popup>().Hide();
}

void HealthOverPopup::StartWait() {
  _waitRoutine.Stop();
  _waitRoutine = StartRoutine(Wait());
}

void HealthOverPopup::StartCountdown() {
  _countdownRoutine.Stop();
  _countdownRoutine = StartRoutine(Countdown());
}

Routine HealthOverPopup::Wait() {
  adPreloader->SetActive(true);
  startAdBt->SetInteractable(false);
  // A video that is ready and still refuses to show is asked once a frame, not without end.
  co_await NextFrame();
  co_await Until([] { return AdController::RewardedVideoIsReady(); });
  startAdBt->SetInteractable(true);
  adPreloader->SetActive(false);
  StartCountdown();
}

// _time is kept between runs: the text shows 4 after the first second and 0 after the fifth, when
// the video is asked for. If the video then refuses and Wait() starts the countdown again, _time
// is still 0, so the loop is skipped and the video is asked for at once.
Routine HealthOverPopup::Countdown() {
  while (_time > 0) {
    co_await RealTime(1s);
    adCountdown->SetText(std::to_string(--_time));
  }
  ShowAd();
}

void HealthOverPopup::OnAdClick() {
  _countdownRoutine.Stop();
  ShowAd();
}

void HealthOverPopup::ShowAd() {
  if (!AdController::AdService()) return Log::Info("[HealthOverPopup] Ad not initialized");
  if (AdController::ShowRewardedVideo({this, &HealthOverPopup::OnAdResult})) {
    _countdownRoutine.Stop();
  } else {
    StartWait();
  }
}

void HealthOverPopup::OnAdResult(bool success) {
  if (success) {
    // The popup's own listener hides it, so no call to Hide() is needed here.
    EventController::Invoke(EventMessage::OnHealthRestored);
  } else {
    Log::Info("[HealthOverPopup] Failed to show rewarded ad");
  }
}

void HealthOverPopup::OnRefuseClick() {
  // Hide() also stops both routines, so no countdown can start a video over LosePopup.
  Hide();
  Popup::Show(LosePopup::kName);
}
