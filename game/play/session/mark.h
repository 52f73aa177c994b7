// The outline of one zone on one picture: hidden until the zone is found, and traced by a spark
// while it is hinted. Its object has a line renderer, and a first child with a particle system.
// Main thread.
#pragma once

#include "engine/graphics/line_renderer.h"
#include "engine/graphics/particles.h"
#include "game/foundation/prelude.h"

class LevelController;

class Mark : public Component {
 public:
  // An outline of more positions ends where it began.
  static constexpr std::size_t kLongestOpenOutline = 4;

  // The zone was found.
  void ShowMark();
  // The hint's flight has arrived.
  void ShowHint();

  bool IsClicked() const { return _isClicked; }
  bool IsHintClicked() const { return _isHintClicked; }
  bool IsHintActivated() const { return _isHintActivated; }
  // The leftmost position of the outline, where the spark starts.
  Vec2 StartPoint() const { return _startPoint; }
  std::size_t StartPointIndex() const { return _startPointIndex; }
  void SetStartPoint();

  // Raised by ShowMark(), for the mark's look.
  base::Event<> Shown;

  int index = 0;

 protected:
  void OnCreate() override;

 private:
  void Init();
  Routine HintRoutine();

  Handle<LevelController> _levelController;
  Handle<engine::LineRenderer> _lineRenderer;
  Handle<Object> _child;
  Handle<engine::ParticleSystem> _hintEffect;
  Vec2 _startPoint;
  std::size_t _startPointIndex = 0;
  bool _isClicked = false;
  bool _isHintClicked = false;
  bool _isHintActivated = false;
};
