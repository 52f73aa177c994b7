// Panning and zooming of both pictures at once. Each component sits on the pictures' area of the
// screen; both rest while a hint is pending and during the tutorial's tap step. Main thread.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "engine/graphics/camera.h"
#include "engine/input/input.h"
#include "game/foundation/prelude.h"

class TutorialLogic;

class PictureGesture : public Component {
 public:
  Handle<engine::Camera> cam1;
  Handle<engine::Camera> cam2;

 protected:
  void OnStart() override;
  virtual void OnHintSet(int /*zone*/) { _isLocked = true; }

  bool IsLocked() const { return _isLocked; }
  bool IsSuspended() const;

 private:
  Handle<TutorialLogic> _tutorialLogic;
  bool _isLocked = false;
};

// Follows one finger, or the middle of two.
class PictureMover : public PictureGesture {
 public:
  // Seconds between steps.
  float moveCd = 0;

 protected:
  void OnUpdate() override;

 private:
  void Step(std::span<const engine::Touch> touches);

  std::optional<Vec2> _priviousPosition;
  std::size_t _fingers = 0;
  float _currentMoveCd = 0.05F;
};

// Follows a pinch, where the remote configuration allows it.
class PictureScailer : public PictureGesture {
 public:
  // At once, for a new level.
  void SetToDefault();
  // Smoothly.
  void ScaleToDefault();

  // One for each picture, with a text in it.
  std::array<Handle<Object>, 2> scaleIndicators;

 protected:
  void OnUpdate() override;
  void OnHintSet(int zone) override;

 private:
  void Pinch(const engine::Touch& first, const engine::Touch& second);
  void SetSize(float orthographicSize);
  void ShowScale(float scale);
  Routine ReturnToWhole();

  float _priviousDistance = 0;
  // True when zooming is allowed.
  bool _locedByRC = false;
};
