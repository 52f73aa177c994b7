// Points, rectangles and transforms of the plane. X runs right and y runs up; angles are in
// degrees, counter-clockwise. Plain values, for any thread.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

// Supplies the plane's arithmetic: Vec2 carries the componentwise operations, and Rect and
// Transform are built from them. A Transform stores the images of the unit vectors, so mapping a
// point is a weighted sum of them plus the origin. Products chain maps from the inside out, and
// Inverse() leads back.
inline constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180;

struct Vec2 {
  float x = 0;
  float y = 0;

  float Length() const { return std::hypot(x, y); }
  // The zero vector stays as it is.
  Vec2 Normalized() const { return Length() > 0 ? *this / Length() : *this; }

  friend bool operator==(Vec2, Vec2) = default;
  friend constexpr Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  // Componentwise, as for scaling a size by shares; Dot() is the scalar product.
  friend constexpr Vec2 operator*(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float k) { return {a.x * k, a.y * k}; }
  friend constexpr Vec2 operator/(Vec2 a, float k) { return {a.x / k, a.y / k}; }
  constexpr Vec2& operator+=(Vec2 other) { return *this = *this + other; }
  constexpr Vec2& operator-=(Vec2 other) { return *this = *this - other; }
};

constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
inline Vec2 Direction(float degrees) {
  return {std::cos(degrees * kRadiansPerDegree), std::sin(degrees * kRadiansPerDegree)};
}

// The share is not clamped: one above 1, as Ease::OutBack yields, goes past `to`.
template <class T>
constexpr T Lerp(T from, T to, float share) {
  return from + (to - from) * share;
}

struct Rect {
  Vec2 min;
  Vec2 max;

  static constexpr Rect Around(Vec2 center, Vec2 size) {
    return {center - size / 2, center + size / 2};
  }

  constexpr Vec2 Size() const { return max - min; }
  constexpr float Width() const { return max.x - min.x; }
  constexpr float Height() const { return max.y - min.y; }
  constexpr Vec2 Center() const { return (min + max) / 2; }
  // {0, 0} is the bottom-left corner and {1, 1} the top-right one.
  constexpr Vec2 At(Vec2 share) const { return min + Size() * share; }
  // Inverted, zero-width and NaN rectangles all count as empty.
  constexpr bool IsEmpty() const { return !(max.x > min.x && max.y > min.y); }
  // Edges belong to the rectangle, so a point on a shared edge lies in both neighbours.
  constexpr bool Contains(Vec2 point) const {
    return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
  }
  // Each side moves by `by`, so the width changes by twice that; a negative value shrinks and may
  // invert the rectangle.
  constexpr Rect Grown(float by) const { return {min - Vec2{by, by}, max + Vec2{by, by}}; }
  // Rectangles that do not meet give an inverted result: 0..10 and 20..30 give 20..10, which
  // IsEmpty() reports.
  constexpr Rect Intersection(const Rect& other) const {
    return {{std::max(min.x, other.min.x), std::max(min.y, other.min.y)},
            {std::min(max.x, other.max.x), std::min(max.y, other.max.y)}};
  }
  // Start from a rectangle at the first point; a default one would always take in {0, 0}.
  constexpr Rect Including(Vec2 point) const {
    return {{std::min(min.x, point.x), std::min(min.y, point.y)},
            {std::max(max.x, point.x), std::max(max.y, point.y)}};
  }

  friend bool operator==(const Rect&, const Rect&) = default;
};

// An affine map: where the two unit vectors and the origin go.
struct Transform {
  Vec2 right{1, 0};
  Vec2 up{0, 1};
  Vec2 origin;

  // Scales, then turns, then moves. A scale of {2, 3} at 90 degrees gives about {0, 2} for `right`
  // and {-3, 0} for `up`.
  static Transform Of(Vec2 position, Vec2 scale, float degrees) {
    const Vec2 turn = degrees == 0 ? Vec2{1, 0} : Direction(degrees);
    return {turn * scale.x, Vec2{-turn.y, turn.x} * scale.y, position};
  }

  // Leaves out the origin, as directions and offsets need; positions go through Point().
  constexpr Vec2 Vector(Vec2 vector) const { return right * vector.x + up * vector.y; }
  constexpr Vec2 Point(Vec2 point) const { return origin + Vector(point); }

  // The smallest upright rectangle around the mapped one.
  Rect Bounds(const Rect& rect) const {
    const Vec2 center = Point((rect.min + rect.max) / 2);
    const float halfWidth = std::abs(rect.max.x - rect.min.x) / 2;
    const float halfHeight = std::abs(rect.max.y - rect.min.y) / 2;
    // Absolute values add up the farthest reach of any corner, whatever the turn or mirroring. A 2
    // by 2 square turned by 45 degrees reaches 0.707 + 0.707 = 1.414 each way.
    const Vec2 reach{std::abs(right.x) * halfWidth + std::abs(up.x) * halfHeight,
                     std::abs(right.y) * halfWidth + std::abs(up.y) * halfHeight};
    return {center - reach, center + reach};
  }

  // The inverse of a map that flattens the plane sends every point to the origin.
  constexpr Transform Inverse() const {
    const float determinant = right.x * up.y - up.x * right.y;
    // Only an exact 0 is caught; a nearly flat map gives very large values.
    if (determinant == 0) return {{}, {}, {}};
    Transform inverse{Vec2{up.y, -right.y} / determinant, Vec2{-up.x, right.x} / determinant, {}};
    // Undoes the move as the inverse axes see it. Vector() ignores the origin, which is still zero
    // here.
    inverse.origin = -inverse.Vector(origin);
    return inverse;
  }

  // First `inner`, then `outer`.
  friend constexpr Transform operator*(const Transform& outer, const Transform& inner) {
    // Axes are directions and skip the outer move; the inner origin is a position and takes it.
    return {outer.Vector(inner.right), outer.Vector(inner.up), outer.Point(inner.origin)};
  }
  friend bool operator==(const Transform&, const Transform&) = default;
};

}  // namespace engine
