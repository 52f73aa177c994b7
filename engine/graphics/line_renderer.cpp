/*
 * Keeps a polyline, thins it out on request and draws it once for each stroke, in the order given.
 * All strokes share one point list.
 */
#include "engine/graphics/line_renderer.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

float DistanceToSegment(Vec2 point, Vec2 from, Vec2 to) {
  const Vec2 way = to - from;
  // Two equal ends have no direction, and the division would be zero by zero.
  const float share = way == Vec2{} ? 0 : Dot(point - from, way) / Dot(way, way);
  return Distance(point, from + way * std::clamp(share, 0.0F, 1.0F));
}

}  // namespace

void LineRenderer::SetPositions(std::vector<Vec2> positions) {
  // A fresh vector each time: draw lists from earlier frames still hold the old one, and compare
  // lines by pointer.
  _positions = std::make_shared<std::vector<Vec2>>(std::move(positions));
}

void LineRenderer::Simplify(float tolerance) {
  if (_positions->size() >= 3) SetPositions(Simplified(*_positions, tolerance));
}

// Douglas and Peucker's method: keep the point farthest from the chord, and go on on both sides.
std::vector<Vec2> LineRenderer::Simplified(const std::vector<Vec2>& points, float tolerance) {
  if (points.size() < 3) return points;
  std::vector<Vec2> kept{points.front()};
  std::vector<std::size_t> ends{points.size() - 1};
  // The stack holds the ends of chords still to be checked, nearest on top. For (0,0), (1,0.1),
  // (2,1), (3,0) and tolerance 0.5, the third point splits the chord, the second is dropped, and
  // three remain.
  for (std::size_t start = 0; !ends.empty();) {
    std::size_t farthest = start;
    float distance = tolerance;
    for (std::size_t i = start + 1; i < ends.back(); ++i) {
      const float off = DistanceToSegment(points[i], points[start], points[ends.back()]);
      if (off > distance) std::tie(farthest, distance) = std::pair(i, off);
    }
    if (farthest != start) {
      ends.push_back(farthest);
    } else {
      start = ends.back();
      ends.pop_back();
      kept.push_back(points[start]);
    }
  }
  return kept;
}

void LineRenderer::Draw(Painter& painter) {
  for (const Stroke& stroke : _strokes) {
    painter.DrawLine(_positions, stroke.width * _width, stroke.color);
  }
}

}  // namespace engine
