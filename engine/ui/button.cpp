/*
 * Turns pointer calls into events and a small squeeze of the button's face. A press raises its
 * events at once; Clicked waits for the click, and is dropped if the button was made
 * non-interactable in between, even if only briefly.
 */
#include "engine/ui/button.h"

#include <utility>

#include "base/runtime.h"
#include "base/waits.h"
#include "engine/graphics/tween.h"
#include "engine/scene/game_time.h"

namespace engine {
namespace {

struct AllButtons {
  base::Event<> pressed;
};

// In real time, so that a button answers also while the game stands still.
Routine ScaleTo(Handle<Object> face, float scale, float seconds, Ease ease) {
  // Starts from the present scale, so a release halfway through the press does not jump.
  const float from = face->Scale().x;
  for (float share = 0; share < 1 && face;) {
    share += Time::UnscaledDeltaTime() / seconds;
    face->SetScale(Lerp(from, scale, Eased(ease, share)));
    co_await base::NextFrame();
  }
}

}  // namespace

base::Event<>& Button::AnyPressed() { return base::Slot<AllButtons>().pressed; }

void Button::SetInteractable(bool interactable) {
  _interactable = interactable;
  if (!interactable) _pressCounts = false;
}

void Button::OnPress(const Pointer&) {
  _pressCounts = _interactable;
  if (!_interactable) return;
  _down = _moved = true;
  _motion.Stop();
  _motion = StartRoutine(ScaleTo(Face(), 0.93F, 0.07F, Ease::Out));
  AnyPressed().Raise();
  Pressed.Raise();
}

void Button::OnRelease() {
  if (!std::exchange(_down, false)) return;
  _motion.Stop();
  _motion = StartRoutine(ScaleTo(Face(), 1, 0.2F, Ease::OutBack));
}

void Button::OnClick(const Pointer&) {
  if (std::exchange(_pressCounts, false)) Clicked.Raise();
}

void Button::OnDisable() {
  _down = false;
  // The face may still be growing back after a release, when _down is already false, so _moved
  // decides whether to reset it.
  if (std::exchange(_moved, false)) Face().SetScale(1);
  _motion.Stop();
}

}  // namespace engine
