// Points on an arc between two points. The arc is `height` off the straight line at t = 0.5. Any
// thread.
#pragma once

#include "engine/scene/geometry.h"

class MathParabola {
 public:
  // Bows along y.
  static engine::Vec2 Parabola(engine::Vec2 start, engine::Vec2 end, float height, float t) {
    return Arc(start, end, {0, height}, t);
  }
  // Bows along x.
  static engine::Vec2 Parabola1(engine::Vec2 start, engine::Vec2 end, float height, float t) {
    return Arc(start, end, {height, 0}, t);
  }

 private:
  static engine::Vec2 Arc(engine::Vec2 start, engine::Vec2 end, engine::Vec2 bow, float t) {
    return engine::Lerp(start, end, std::clamp(t, 0.0F, 1.0F)) + bow * (4 * t * (1 - t));
  }
};
