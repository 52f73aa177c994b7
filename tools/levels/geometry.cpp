#include "tools/levels/geometry.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace levels {
namespace {

// Positive when the way from `a` over `b` to `c` turns clockwise.
double Turn(Point a, Point b, Point c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool HasSeparatingEdge(const Polygon& polygon, const Polygon& other) {
  const Polygon hull = ConvexHull(polygon);
  for (size_t i = 0; i < hull.size(); ++i) {
    const auto outside = [&](Point p) { return Turn(hull[i], hull[(i + 1) % hull.size()], p) < 0; };
    if (std::all_of(other.begin(), other.end(), outside)) return true;
  }
  return false;
}

}  // namespace

double Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

Point Polar(Point centre, double radius, double angle) {
  return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

std::vector<double> Steps(double from, double to, double step) {
  std::vector<double> steps;
  for (int i = 0; from + i * step <= to + 1e-9; ++i) steps.push_back(from + i * step);
  return steps;
}

Box Bounds(const Polygon& points) {
  if (points.empty()) return {};
  Box box{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const Point& p : points) {
    box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
           std::max(box.bottom, p.y)};
  }
  return box;
}

bool Contains(const Polygon& polygon, Point point) {
  bool inside = false;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Point a = polygon[i];
    const Point b = polygon[(i + 1) % polygon.size()];
    if ((a.y > point.y) != (b.y > point.y) &&
        point.x < a.x + (point.y - a.y) / (b.y - a.y) * (b.x - a.x)) {
      inside = !inside;
    }
  }
  return inside;
}

bool Overlap(const Polygon& a, const Polygon& b) {
  return !HasSeparatingEdge(a, b) && !HasSeparatingEdge(b, a);
}

Polygon ConvexHull(Polygon points) {
  if (points.size() < 3) return points;
  std::sort(points.begin(), points.end(),
            [](Point a, Point b) { return std::tie(a.x, a.y) < std::tie(b.x, b.y); });
  Polygon hull;
  for (int half = 0; half < 2; ++half) {
    const size_t start = hull.size();
    for (const Point& p : points) {
      while (hull.size() >= start + 2 && Turn(hull[hull.size() - 2], hull.back(), p) <= 0) {
        hull.pop_back();
      }
      hull.push_back(p);
    }
    hull.pop_back();
    std::reverse(points.begin(), points.end());
  }
  return hull;
}

}  // namespace levels
