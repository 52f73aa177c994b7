/*
 * Shows one zone's outline and runs a spark along it while the zone is hinted. SetStartPoint()
 * must come before ShowHint(), because it puts the spark at the outline's start and stores the
 * index from which HintRoutine() runs. ShowMark() sets _isClicked, and that flag ends the run.
 */
#include "game/play/session/mark.h"

#include <algorithm>

#include "engine/graphics/tween.h"
#include "game/play/session/level_controller.h"

namespace {

constexpr float kRunSecondsPerPixel = 0.003F;

}  // namespace

void Mark::OnCreate() {
  _levelController = LevelController::Instance();
  _lineRenderer = Owner().Get<engine::LineRenderer>();
  _child = Owner().Children().at(0).get();
  _hintEffect = _child->Find<engine::ParticleSystem>();
}

void Mark::SetStartPoint() {
  const std::vector<Vec2>& outline = _lineRenderer->Positions();
  const auto leftmost = std::ranges::min_element(outline, {}, &Vec2::x);
  // On an empty outline leftmost is the end iterator, which must not be read.
  _startPoint = outline.empty() ? Vec2{} : *leftmost;
  _startPointIndex = leftmost - outline.begin();
  _child->SetLocalPosition(_startPoint);
}

void Mark::ShowMark() {
  Init();
  _lineRenderer->SetWidth(1);
  Shown.Raise();
}

void Mark::Init() {
  _isClicked = true;
  // Set without a hint too, so IsHintClicked() means hinted or found.
  _isHintClicked = true;
  if (_hintEffect) _hintEffect->Stop();
  _isHintActivated = false;
  Owner().SetAsLastSibling();
  _levelController->HintUsed(index);
}

void Mark::ShowHint() {
  // The zone was found while the hint was in the air.
  if (_isClicked) return;
  _hintEffect->Play();
  _isHintClicked = true;
  _isHintActivated = true;
  Owner().SetAsLastSibling();
  StartRoutine(HintRoutine());
}

Routine Mark::HintRoutine() {
  const std::vector<Vec2> outline = _lineRenderer->Positions();
  if (outline.empty()) co_return;
  float headStart = 0;
  for (std::size_t k = _startPointIndex; !_isClicked && _child; ++k) {
    if (k == outline.size()) {
      // A closed outline repeats its first position at the end, so 5 positions go on from index 4
      // to 1, and 4 positions from index 3 to 0.
      k = outline.size() > kLongestOpenOutline ? 1 : 0;
      // One lap in a frame at the most, however short the outline.
      co_await NextFrame();
      if (!_child) break;
      headStart = Time::DeltaTime();
    }
    const float seconds = Distance(_child->LocalPosition(), outline[k]) * kRunSecondsPerPixel;
    headStart = co_await engine::MoveTo(_child, outline[k], seconds, headStart);
  }
}
