// A smooth line with round joints through points of its object's space. Main thread.
#pragma once

#include <vector>

#include "engine/graphics/drawable.h"

namespace engine {

class LineRenderer : public Drawable {
 public:
  // One pass along the line. Wider ones under narrower ones give it an edge.
  struct Stroke {
    Color color;
    // At a line width of 1.
    float width = 1;
  };

  explicit LineRenderer(std::vector<Stroke> strokes) : _strokes(std::move(strokes)) {}

  const std::vector<Vec2>& Positions() const { return *_positions; }
  void SetPositions(std::vector<Vec2> positions);
  // Drops the positions that lie within `tolerance` of the line without them.
  void Simplify(float tolerance);
  // The same for a line that is not drawn yet, on any thread.
  static std::vector<Vec2> Simplified(const std::vector<Vec2>& points, float tolerance);

  // Nothing shows at 0.
  void SetWidth(float width) { _width = width; }

  void Draw(Painter& painter) override;

 private:
  std::vector<Stroke> _strokes;
  Polyline _positions = std::make_shared<std::vector<Vec2>>();
  float _width = 1;
};

}  // namespace engine
