/*
 * Treats a polygon as a list of corners whose last one joins the first. The sign of Turn carries
 * both the hull and the overlap test: ConvexHull keeps only clockwise corners, and Overlap relies
 * on that winding to tell which side of an edge is outside. The functions share no state.
 */
#include "tools/levels/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace levels {
namespace {

// Positive when the way from `a` over `b` to `c` turns clockwise.
double Turn(Point a, Point b, Point c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The hull runs clockwise, so a negative turn puts a point outside the edge. A point on the edge's
// line is not outside, so polygons that merely touch are not separated.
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
  // Multiplying instead of adding up keeps rounding errors from growing. The slack admits the end:
  // 3 * 0.1 comes out slightly above 0.3. The step must be positive, or the loop does not end.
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
    // Counts the sides that a ray to the right crosses; an odd count means inside. Using the same
    // > for both ends counts a corner that the ray passes through once, and skips level sides,
    // which would divide by zero.
    if ((a.y > point.y) != (b.y > point.y) &&
        point.x < a.x + (point.y - a.y) / (b.y - a.y) * (b.x - a.x)) {
      inside = !inside;
    }
  }
  return inside;
}

double DistanceToOutline(const Polygon& polygon, Point point) {
  double nearest = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Point a = polygon[i];
    const Point b = polygon[(i + 1) % polygon.size()];
    // The squared length, kept above zero for two equal corners. For the side (0, 0) to (10, 0)
    // and the point (13, 4), `along` is 1.3, clamped to 1, and the distance is 5.
    const double length = std::max(1e-9, (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    const double along = std::clamp(
        ((point.x - a.x) * (b.x - a.x) + (point.y - a.y) * (b.y - a.y)) / length, 0.0, 1.0);
    nearest =
        std::min(nearest, Distance(point, {a.x + along * (b.x - a.x), a.y + along * (b.y - a.y)}));
  }
  return nearest;
}

double SharpestTurn(const Polygon& polygon) {
  double sharpest = 0;
  int clockwise = 0, counterclockwise = 0;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Point a = polygon[(i + polygon.size() - 1) % polygon.size()];
    const Point b = polygon[i];
    const Point c = polygon[(i + 1) % polygon.size()];
    double turn = std::atan2(c.y - b.y, c.x - b.x) - std::atan2(b.y - a.y, b.x - a.x);
    // Brings the difference into -pi to pi: going from 170 to -170 degrees is a turn of 20, not of
    // -340.
    turn = std::remainder(turn, 2 * kPi);
    (turn > 0 ? clockwise : counterclockwise) += std::abs(turn) > 1e-9;
    sharpest = std::max(sharpest, std::abs(turn));
  }
  return clockwise > 0 && counterclockwise > 0 ? 2 * kPi : sharpest;
}

bool Overlap(const Polygon& a, const Polygon& b) {
  // Two disjoint convex polygons may be separated by an edge of just one of them, so both are
  // tried.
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
      // Drops corners that turn the other way or lie on a straight line. `start` protects the half
      // already built.
      while (hull.size() >= start + 2 && Turn(hull[hull.size() - 2], hull.back(), p) <= 0) {
        hull.pop_back();
      }
      hull.push_back(p);
    }
    // The last point opens the other half and would otherwise appear twice.
    hull.pop_back();
    std::reverse(points.begin(), points.end());
  }
  return hull;
}

}  // namespace levels
