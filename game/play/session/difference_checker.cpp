/*
 * Turns a tap on a picture into a find, a miss or nothing. OnTap stores the touched picture and
 * the local position, ConvertTap undoes the camera's pan and zoom, and CheckClick tests the point
 * against the level's zones. The effects reuse the stored target and position, so these must be
 * set first. A second OnFindClick lets a find be made by zone position, without a tap.
 */
#include "game/play/session/difference_checker.h"

#include <algorithm>

#include "engine/graphics/particles.h"
#include "engine/ui/game_events.h"
#include "game/foundation/settings_keys.h"
#include "game/foundation/test_logic.h"
#include "game/play/level_data.h"
#include "game/play/level_loader.h"
#include "game/play/session/level_controller.h"
#include "game/play/session/marks_controller.h"
#include "game/play/session/picture_view.h"
#include "game/play/session/tutorial_logic.h"
#include "sdk/haptics/haptics.h"

// Counts the edges that cross the horizontal line through the point to its right; an odd number
// means inside. For a square from (0, 0) to (10, 10) and the point (5, 5), only the edge at x = 10
// counts, so the result is true.
bool DifferenceChecker::IsPointInsidePolygon(float x, float y,
                                             std::span<const PointModel> vertices) {
  if (vertices.empty()) return false;
  bool inside = false;
  Vec2 before = PictureView::ToVector(vertices.back());
  for (const PointModel& vertex : vertices) {
    const Vec2 at = PictureView::ToVector(vertex);
    // The edge's ends must lie on different sides of the line, which also keeps the divisor below
    // from being 0.
    if ((at.y > y) != (before.y > y) &&
        x - at.x < (before.x - at.x) * (y - at.y) / (before.y - at.y)) {
      inside = !inside;
    }
    before = at;
  }
  return inside;
}

void DifferenceChecker::OnStart() {
  _tutorialLogic = Scene::Find<TutorialLogic>();
  _levelController = Scene::Find<LevelController>();
  _marksController = Scene::Find<MarksController>();
  // ConvertTap measures the camera's pan from here, so it has to be read before the camera moves.
  _cam1StartPos = cam1->Owner().WorldPosition();
  // A hint or a completed level locks the taps, and using all hints or starting a level unlocks
  // them. While locked, only a hinted zone can be found and no miss counts.
  _levelController->OnHintSet += {this, [this](int) { _isLocked = true; }};
  _levelController->OnLevelComplete += {this, [this] { _isLocked = true; }};
  _levelController->OnAllHintUsed += {this, [this] { _isLocked = false; }};
  _levelController->OnLevelStarted += {this, [this] { _isLocked = false; }};
}

void DifferenceChecker::OnLevelLoaded() { _levelData = LevelLoader::Instance().GetLevelData(); }

void DifferenceChecker::OnTap(const engine::Pointer& touch) {
  if (!_levelController->InLevel()) return;
  if (Settings::GetInt(Keys::kVibration, 1) == 1) base::Provided<sdk::Haptics>().PlayMediumImpact();
  _currentTarget = touch.touched;
  _currentPos = engine::ScreenToLocal(*_currentTarget, touch.position);
  // Adding half the size moves the origin from the picture's middle to its corner, as ConvertTap
  // expects.
  CheckClick(ConvertTap(_currentPos + _currentTarget->Size() / 2));
}

// With the camera at its start and a zoom of 2, a tap 100 right of the middle becomes a point 50
// right of it. A pan adds its offset in pixels.
Vec2 DifferenceChecker::ConvertTap(Vec2 tap) const {
  const Vec2 middle = PictureView::kSize / 2;
  const Vec2 cameraPos =
      (cam1->Owner().WorldPosition() - _cam1StartPos) * PictureView::kPixelsPerUnit + middle;
  return cameraPos + (tap - middle) / PictureView::Zoom(*cam1);
}

void DifferenceChecker::CheckClick(Vec2 point) {
  std::vector<Shape>& zones = base::Require(_levelData, "The level").shapes;
  const auto hit = std::ranges::find_if(zones, [point](const Shape& zone) {
    return IsPointInsidePolygon(point.x, point.y, zone.points);
  });
  // A zone found before cannot be found again. Whether tapping it counts as a miss is up to
  // TestLogic.
  const bool hitsFoundZone = hit != zones.end() && hit->hasFinded;
  if (hit != zones.end() && !hitsFoundZone && (!_isLocked || hit->hinted)) {
    hit->hasFinded = true;
    return OnFindClick(*hit);
  }
  if (_isLocked || _tutorialLogic->InZoom()) return;
  if (!hitsFoundZone || TestLogic::FoundZoneMissclick()) OnMissClick();
}

void DifferenceChecker::OnFindClick(const Shape& shape) {
  _levelController->WriteZone(shape.index);
  _marksController->ShowMark(shape.index);
  engine::GameEvents::Send("OnFindClick");
  SpawnCorrectClick(*_currentTarget);
}

void DifferenceChecker::OnFindClick(int position, Vec2 truePos, int picture) {
  Shape& zone = base::Require(_levelData, "The level").shapes.at(position);
  // A zone already found ends the call, so a repeated one shows no second mark or burst.
  if (std::exchange(zone.hasFinded, true)) return;
  _currentPos = truePos;
  _marksController->ShowMark(position);
  engine::GameEvents::Send("OnFindClick");
  SpawnCorrectClick(*tutorialTarget.at(picture));
}

void DifferenceChecker::SpawnCorrectClick(Object& parent) {
  Object& burst = parent.AddChild("Find", correctTemplate);
  burst.SetLocalPosition(_currentPos);
  // The slot is the found count less one, so the third find uses slot 2. The count must already
  // include this find, since 0 would make at() throw.
  const Object& slot =
      *_levelController->Container().Children().at(_levelController->FoundDiffCount() - 1);
  base::Require(burst.FindInChildren<engine::ParticleSystem>(), "The find's particles")
      .SetExternalForce(slot.Children().at(1)->Get<engine::ParticleForceField>());
}

void DifferenceChecker::OnMissClick() {
  SpawnMissClick();
  engine::GameEvents::Send("OnMissClick");
}

void DifferenceChecker::SpawnMissClick() {
  // The effect hangs under viewRoot, not under the tapped picture, so the local position is
  // converted to world space.
  viewRoot->AddChild("Miss", missTemplate)
      .SetWorldPosition(_currentTarget->ToWorld().Point(_currentPos));
}
