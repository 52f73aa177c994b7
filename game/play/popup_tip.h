// The popup that offers a video for a hint, and the parts of a daily reward's button. Main thread.
#pragma once

#include "engine/graphics/particles.h"
#include "engine/ui/controls.h"
#include "engine/ui/text.h"
#include "game/foundation/prelude.h"

class PopupTip : public Component {
 public:
  void OnMarketOpened() { _inMarket = true; }
  void OnMarketClosed() { _inMarket = false; }
  void OnAdCurrencySuccess();
  void OnMarketCurrencyGet();

  Handle<engine::Button> adButton;

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnDisable() override;

 private:
  bool _inMarket = false;
};

class DailyButton : public Component {
 public:
  Handle<engine::Text> coinCount;
  Handle<engine::ProgressBar> progressor;
  Handle<engine::Button> takeButton;
  Handle<engine::ParticleSystem> coinParticles;
};
