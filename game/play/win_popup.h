// The parts of the win popup, which the level controller fills in. Main thread.
#pragma once

#include "engine/ui/button.h"
#include "game/foundation/localizable_text.h"

class WinPopup : public Component {
 public:
  // These set the container's bottom and top edges, from those of its parent.
  void OnBannerShown();
  void OnBannerHidden();

  // It fills its parent's height.
  Handle<Object> container;
  Handle<engine::Button> PlayButton;
  Handle<engine::Button> CloseButton;
  Handle<LocalizableText> LevelNumberText;
  Handle<Object> lifeMedal;
  Handle<Object> hintMedal;

 protected:
  void OnStart() override;
};
