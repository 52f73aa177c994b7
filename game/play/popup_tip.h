// The popup that offers a video for a hint. It closes when the player has been rewarded, unless
// the shop is open over it. Main thread.
#pragma once

#include "engine/ui/button.h"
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
