// The consent gate: work that depends on tracking waits until it is open. It opens when its
// component is created, without asking, and clears its popups away. Main thread.
#pragma once

#include "game/foundation/prelude.h"

namespace engine {
class Button;
class Popup;
}  // namespace engine

class ATTInit : public Component {
 public:
  static bool Ready();

  void SetReady();

  bool authorized = false;
  Handle<engine::Popup> ATTpopup;
  // Takes the other's place in the China build for iOS.
  Handle<engine::Popup> ATTpopupCH;

 protected:
  void OnCreate() override;
};

class PopupATT : public Component {
 public:
  Handle<engine::Button> button;
};

// A marker for developers; it takes no picture itself.
class CaptureScreenshotPlaymode : public Component {
 protected:
  void OnStart() override { Log::Info("Use the Inspector to take a screenshot"); }
};
