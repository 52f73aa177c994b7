// What the popups for a lost level do. Each sits beside its Popup. Main thread.
#pragma once

#include "engine/ui/button.h"
#include "engine/ui/popup.h"
#include "game/foundation/prelude.h"

namespace engine {
class Text;
}

// Offers the level again, the menu, or the next level.
class LosePopup : public Component {
 public:
  static constexpr char kName[] = "LosePopup";

  void OnTryAgainClick();
  void OnMenuClick();
  void OnNextBtClick();

  Handle<engine::Button> tryAgainBt;
  Handle<engine::Button> menuBt;
  Handle<engine::Button> nextBt;

 protected:
  void OnStart() override;
};

// Offers new lives for a rewarded video, which starts by itself after a countdown.
class HealthOverPopup : public Component {
 public:
  static constexpr char kName[] = "LowHealthPopup";

  void OnAdClick();
  void OnRefuseClick();

  Handle<engine::Button> startAdBt;
  Handle<engine::Button> refuseBt;
  Handle<engine::Text> adCountdown;
  Handle<Object> adPreloader;

 protected:
  void OnEnable() override;
  void OnStart() override;
  void OnDisable() override;

 private:
  void Hide();
  void StartWait();
  void StartCountdown();
  Routine Wait();
  Routine Countdown();
  void ShowAd();
  void OnAdResult(bool success);

  int _time = 0;
  base::TaskHandle _countdownRoutine;
  base::TaskHandle _waitRoutine;
};
