// Small components that the screens are built from. Main thread.
#pragma once

#include <string_view>

#include "engine/graphics/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/foundation/prelude.h"

// Fits the arc of its object's curved text to the text's width.
class TextArkFixer : public Component {
 protected:
  void OnStart() override;

 private:
  Routine Fix();

  Handle<engine::Text> _text;
  Handle<engine::CurvedText> _curvedText;
};

// Fades its object while the object's button is not interactable.
class ButtonAlpha : public Component {
 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  Handle<engine::Button> _button;
  Handle<engine::Opacity> _canvasGroup;
};

// What the events of an animation can do to its object.
class AnimationEventActions : public Component {
 public:
  void SendEvent(std::string_view eventName);
  void DisableAnimator();
  void DisableObject();
  void DestroyObject();
};

// Starts a looping animation at a random point, so that its copies do not move in step.
class MicroAnimationRandomizer : public Component {
 public:
  // The object's own unless set.
  Handle<engine::Animator> mAnimator;

 protected:
  void OnEnable() override;
};
