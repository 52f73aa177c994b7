/*
 * Turns touches into one shared pan and zoom of both cameras. PictureMover shifts them by the
 * movement of the fingers' middle, and PictureScailer changes their orthographic size by the
 * distance between two fingers. A hint sets the lock in the base class, and OnAllHintUsed or a new
 * level lifts it. The mover sets no bounds of its own; PictureBoundsFixer pulls the cameras back
 * afterwards.
 */
#include "game/play/session/picture_gestures.h"

#include <algorithm>

#include "engine/ui/text.h"
#include "game/foundation/test_logic.h"
#include "game/play/session/level_controller.h"
#include "game/play/session/picture_view.h"
#include "game/play/session/tutorial_logic.h"

namespace {

// The pictures follow a finger this much slower than it moves.
constexpr float kPanDamping = 1.2F;
constexpr float kPinchPixelsPerUnit = 60;
constexpr float kReturnUnitsPerSecond = 80;

}  // namespace

void PictureGesture::OnStart() {
  _tutorialLogic = Scene::Find<TutorialLogic>();
  LevelController& controller = LevelController::Instance();
  controller.OnHintSet += {this, &PictureGesture::OnHintSet};
  controller.OnAllHintUsed += {this, [this] { _isLocked = false; }};
  // The last level may have been left with a hint pending.
  controller.OnLevelStarted += {this, [this] { _isLocked = false; }};
}

bool PictureGesture::IsSuspended() const { return _tutorialLogic->InTap(); }

void PictureMover::OnUpdate() {
  if (IsSuspended()) return;
  const std::vector<engine::Touch> touches = TouchHelper::GetTouches();
  // A second finger moves the middle: when one at 100 is joined by one at 300, it jumps from 100
  // to 200, which would pan the pictures if the old position were kept.
  if (std::exchange(_fingers, touches.size()) != touches.size()) _priviousPosition.reset();
  if (!IsLocked() && (_fingers == 1 || _fingers == 2) && _currentMoveCd <= 0) Step(touches);
  _currentMoveCd -= Time::DeltaTime();
}

void PictureMover::Step(std::span<const engine::Touch> touches) {
  _currentMoveCd = moveCd;
  const Vec2 middle =
      engine::ScreenToLocal(Owner(), (touches.front().position + touches.back().position) / 2);
  const Vec2 moved = middle - std::exchange(_priviousPosition, middle).value_or(middle);
  // The position is stored before this test, so a finger that slides in from outside causes no
  // jump.
  if (!TouchHelper::IsOver(touches.front(), Owner())) return;
  // The cameras move against the finger, so the pictures move with it: 24 units at zoom 2 make a
  // shift of 24 / (2 * 10 * 1.2) = 1.
  const Vec2 shift =
      -moved / (PictureView::Zoom(*cam1) * PictureView::kPixelsPerUnit * kPanDamping);
  for (Object* camera : {&cam1->Owner(), &cam2->Owner()}) {
    camera->SetPosition(camera->Position() + shift);
  }
}

void PictureScailer::SetToDefault() {
  _locedByRC = TestLogic::PictureZoom();
  SetSize(PictureView::kWhole);
}

void PictureScailer::ScaleToDefault() {
  StopAllRoutines();
  StartRoutine(ReturnToWhole());
}

Routine PictureScailer::ReturnToWhole() {
  while (cam1->OrthographicSize() < PictureView::kWhole) {
    SetSize(cam1->OrthographicSize() + Time::DeltaTime() * kReturnUnitsPerSecond);
    co_await NextFrame();
  }
}

void PictureScailer::OnHintSet(int zone) {
  ScaleToDefault();
  PictureGesture::OnHintSet(zone);
}

void PictureScailer::OnUpdate() {
  if (IsSuspended() || !_locedByRC) return ShowScale(1);
  const std::vector<engine::Touch> touches = TouchHelper::GetTouches();
  if (touches.size() == 2 && !IsLocked()) {
    Pinch(touches[0], touches[1]);
  } else {
    _priviousDistance = 0;
  }
  ShowScale(PictureView::Zoom(*cam1));
}

void PictureScailer::Pinch(const engine::Touch& first, const engine::Touch& second) {
  const float distance = Distance(first.position, second.position);
  // Zero means no pinch yet, so the first frame only stores the distance. After that, fingers 60
  // pixels further apart make the size 1 smaller, which is closer.
  if (_priviousDistance != 0 && TouchHelper::IsOver(first, Owner())) {
    SetSize(cam1->OrthographicSize() - (distance - _priviousDistance) / kPinchPixelsPerUnit);
  }
  _priviousDistance = distance;
}

void PictureScailer::SetSize(float orthographicSize) {
  const float size = std::clamp(orthographicSize, PictureView::kClosest, PictureView::kWhole);
  cam1->SetOrthographicSize(size);
  cam2->SetOrthographicSize(size);
}

void PictureScailer::ShowScale(float scale) {
  for (const Handle<Object>& indicator : scaleIndicators) {
    indicator->SetActive(scale != 1);
    if (auto* text = indicator->FindInChildren<engine::Text>()) {
      // A size of 15 gives 25 / 15 and shows 166%, since the cast cuts the fraction.
      text->SetText(std::to_string(static_cast<int>(scale * 100)) + "%");
    }
  }
}
