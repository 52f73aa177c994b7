// A button, which acts on the press or on the click and gives way under the finger. Main thread.
#pragma once

#include "engine/ui/touchable.h"

namespace engine {

class Button : public Touchable {
 public:
  // The finger came down on it.
  base::Event<> Pressed;
  // The finger lifted over it.
  base::Event<> Clicked;
  // Raised before Pressed, for every button: this is where a click sound hangs.
  static base::Event<>& AnyPressed();

  // A button that is not interactable still catches touches, and ignores them.
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool interactable);

  // What shrinks under the finger; the button's own object unless set.
  Handle<Object> face;

 private:
  void OnPress(const Pointer& pointer) override;
  void OnRelease() override;
  void OnClick(const Pointer& pointer) override;
  void OnDisable() override;

  Object& Face() const { return face ? *face : Owner(); }

  bool _interactable = true;
  bool _down = false;
  bool _moved = false;
  bool _pressCounts = false;
  base::TaskHandle _motion;
};

}  // namespace engine
