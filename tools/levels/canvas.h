// Vector drawing on an Image, by one thread at a time. Shapes gather into one outline until it is
// painted, and the next shape starts a new one:
//
//   canvas.Circle(0, 0, 9).Circle(8, 0, 6).Fill(0xffffff).Stroke(0x000000, 2);
#pragma once

#include <functional>

#include "tools/levels/geometry.h"
#include "tools/levels/image.h"

using cairo_t = struct _cairo;

namespace levels {

// What a pixel of a backdrop is, for deciding what may be put there.
enum class Place : uint8_t {
  kNone,   // Nothing stands here, but a thing may be in front of it.
  kSolid,  // Scenery that no thing may cover.
  kOpen,   // Sky, space or deep water: things float.
  kWall,
  kWater,
  kGround,
  kFar,  // Ground near the horizon.
  kRoad,
  kShelf,
  kTable,
};

class Canvas {
 public:
  using Drawing = std::function<void()>;

  // `places`, when given, records the marks; read it with PlaceAt. Both images outlive the canvas.
  explicit Canvas(Image& target, Image* places = nullptr);
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  ~Canvas();

  Canvas& Rect(double x, double y, double width, double height, double corner = 0);
  // A rectangle whose top is a half circle.
  Canvas& Arch(double x, double y, double width, double height);
  Canvas& Circle(double x, double y, double radius) { return Oval(x, y, radius, radius); }
  Canvas& Oval(double x, double y, double radiusX, double radiusY, double angle = 0);
  Canvas& Arc(double x, double y, double radius, double from, double to);
  Canvas& Star(double x, double y, double radius, int points = 5, double waist = 0.45);
  Canvas& Line(const Polygon& points);
  Canvas& Poly(const Polygon& points);
  // Smooth counterparts of Line and Poly, which pass through their points.
  Canvas& Curve(const Polygon& points);
  Canvas& Blob(const Polygon& points);
  // Everything from a smooth curve down to the bottom of the picture.
  Canvas& Below(const Polygon& points);

  Canvas& Fill(Color color);
  Canvas& Fill(Color top, Color bottom);
  Canvas& FillAcross(Color left, Color right);
  // Fills as if lit from above.
  Canvas& Shade(Color color) { return Fill(color.Light(0.14), color.Dark(0.12)); }
  Canvas& Stroke(Color color, double width);
  Canvas& Mark(Place place);
  // Runs `drawing` clipped to the outline, which is used up.
  void Inside(const Drawing& drawing);

  // A soft patch that fades toward its rim. It is not tinted, so it can be a light in the dark.
  void Glow(double x, double y, double radiusX, double radiusY, Color color);
  void Draw(const Image& image, const Box& box, double angle = 0, bool mirrored = false);

  // Runs `drawing` with the origin moved to (x, y).
  void At(double x, double y, double scale, const Drawing& drawing, double angle = 0);
  // As At, and marks all that is painted opaquely as solid.
  void Object(double x, double y, double scale, const Drawing& drawing);
  // Swaps left and right for all that follows.
  void Mirror();
  // Paints all that follows as if lit in this colour.
  void SetTint(Color tint) { _tint = tint; }
  Point ToPicture(Point point) const;

 private:
  void BeginShape();
  void Spline(const Polygon& points, bool closed);
  Canvas& Gradient(Color from, Color to, bool across);
  void SetColor(Color color);
  void CopyOutlineToPlaces(Place place);

  cairo_t* _cairo;
  cairo_t* _places;
  Color _tint = kWhite;
  bool _painted = false;
  bool _solid = false;
};

// kNone outside the picture.
Place PlaceAt(const Image& places, Point point);

}  // namespace levels
