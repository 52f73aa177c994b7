// Lines up the active children of its object, left to right or top to bottom, each centred across
// the line, and makes the object as long as the line. Main thread.
#pragma once

#include "engine/scene/object.h"

namespace engine {

enum class Axis { Horizontal, Vertical };

class Stack final : public Component {
 public:
  // `lead` and `trail` are the room before the first child and after the last.
  explicit Stack(Axis axis, float gap = 0, float lead = 0, float trail = 0)
      : _axis(axis), _gap(gap), _lead(lead), _trail(trail) {}

  // It runs after every frame's updates; call it to have the places sooner.
  void Arrange();

  // The point of the object, in shares of its rectangle, that stays where it is when the line
  // grows or shrinks. Node::At() sets it; it starts in the middle.
  void SetFixedPoint(Vec2 share) { _fixedPoint = share; }

 private:
  void OnEnable() override { Arrange(); }
  void OnLateUpdate() override { Arrange(); }

  Axis _axis;
  float _gap;
  float _lead;
  float _trail;
  Vec2 _fixedPoint{0.5F, 0.5F};
};

// Keeps a child of a stack out of the line.
class Unstacked final : public Component {};

}  // namespace engine
