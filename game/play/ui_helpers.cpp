/*
 * Holds small, independent components for the interface: an arc fitted to a text's width, a button
 * dimmed while it cannot be pressed, actions for animation events, and a random start for an
 * animator.
 */
#include "game/play/ui_helpers.h"

#include <algorithm>

#include "engine/ui/game_events.h"

void TextArkFixer::OnStart() {
  _text = Owner().Find<engine::Text>();
  _curvedText = Owner().Find<engine::CurvedText>();
  StartRoutine(Fix());
}

Routine TextArkFixer::Fix() {
  constexpr float kDegreesPerUnit = 0.0475F;
  constexpr float kWidestArc = 26.7F;
  co_await RealTime(500ms);
  // A width of 400 gives 19 degrees; from about 562 the cap of 26.7 holds.
  _curvedText->SetArcDegrees(std::min(_text->RenderedWidth() * kDegreesPerUnit, kWidestArc));
}

void ButtonAlpha::OnStart() {
  _button = Owner().Find<engine::Button>();
  _canvasGroup = Owner().Find<engine::Opacity>();
}

void ButtonAlpha::OnUpdate() { _canvasGroup->SetAlpha(_button->Interactable() ? 1 : 0.5F); }

void AnimationEventActions::SendEvent(std::string_view eventName) {
  engine::GameEvents::Send(eventName);
}

void AnimationEventActions::DisableAnimator() { Owner().Get<engine::Animator>().SetEnabled(false); }
void AnimationEventActions::DisableObject() { Owner().SetActive(false); }
void AnimationEventActions::DestroyObject() { Owner().Destroy(); }

void MicroAnimationRandomizer::OnEnable() {
  // Looked up again on a later enable if none was found.
  if (!mAnimator) mAnimator = Owner().Find<engine::Animator>();
  if (mAnimator) mAnimator->Play(base::Rng().Range(0.0F, 1.0F));
}
