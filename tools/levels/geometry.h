// Plane geometry in picture pixels: the origin is the top-left corner and y grows downward.
#pragma once

#include <numbers>
#include <vector>

namespace levels {

constexpr int kWidth = 800;
constexpr int kHeight = 500;
constexpr double kPi = std::numbers::pi;

struct Point {
  double x = 0;
  double y = 0;
};

struct Box {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
  Point Centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
  Box Grown(double by) const { return {left - by, top - by, right + by, bottom + by}; }
  bool Meets(const Box& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
  bool Holds(const Box& other) const {
    return left <= other.left && other.right <= right && top <= other.top && other.bottom <= bottom;
  }
};

constexpr Box kPicture{0, 0, kWidth, kHeight};

using Polygon = std::vector<Point>;

double Distance(Point a, Point b);
// The point at `radius` from `centre`; angles run clockwise from three o'clock.
Point Polar(Point centre, double radius, double angle);
// from, from + step, ... while not beyond `to`.
std::vector<double> Steps(double from, double to, double step);

Box Bounds(const Polygon& points);
bool Contains(const Polygon& polygon, Point point);
// How far `point` lies from the nearest side of `polygon`, inside or out.
double DistanceToOutline(const Polygon& polygon, Point point);
// The largest angle by which the outline turns at a corner, in radians; more than pi when it
// turns both ways.
double SharpestTurn(const Polygon& polygon);
// Whether two convex polygons share any area.
bool Overlap(const Polygon& a, const Polygon& b);
Polygon ConvexHull(Polygon points);

}  // namespace levels
