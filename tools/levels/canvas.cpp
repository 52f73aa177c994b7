/*
 * Draws with cairo straight into an Image's pixels and, when a second image is given, records
 * there what kind of place the marked pixels are. Shape methods only add to the current path.
 * Fill, Stroke and Mark use it but keep it, so that several can follow one outline, and the next
 * shape then starts afresh. The tint and the solid flag are state that later paint calls read.
 */
#include "tools/levels/canvas.h"

#include <algorithm>
#include <utility>

#include <cairo.h>

namespace levels {
namespace {

// The surface borrows the pixels without a copy, so the image must outlive it and keep its buffer.
// Cairo wants a mutable pointer even for an image that is only read, hence the const_cast.
cairo_surface_t* SurfaceOf(const Image& image) {
  auto* data = reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(image.pixels.data()));
  return cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, image.width, image.height,
                                             image.width * 4);
}

cairo_t* Open(Image& image, cairo_antialias_t antialias) {
  cairo_surface_t* surface = SurfaceOf(image);
  cairo_t* cairo = cairo_create(surface);
  // The context holds its own reference, so the surface lives until the context is destroyed.
  cairo_surface_destroy(surface);
  cairo_set_antialias(cairo, antialias);
  cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
  return cairo;
}

void AddStop(cairo_pattern_t* pattern, double offset, Color color) {
  cairo_pattern_add_color_stop_rgba(pattern, offset, color.r, color.g, color.b, color.a);
}

}  // namespace

// The places are drawn without antialiasing because their pixels are numbers: an edge blended half
// and half from kTable (9) and kSolid (1) would read as 5, which is kGround.
Canvas::Canvas(Image& target, Image* places)
    : _cairo(Open(target, CAIRO_ANTIALIAS_DEFAULT)),
      _places(places ? Open(*places, CAIRO_ANTIALIAS_NONE) : nullptr) {}

Canvas::~Canvas() {
  cairo_destroy(_cairo);
  if (_places) cairo_destroy(_places);
}

// Drops the old path only once it was painted, so unpainted shapes pile up. The new sub-path keeps
// cairo_arc from drawing a line from the end of the previous shape.
void Canvas::BeginShape() {
  if (std::exchange(_painted, false)) cairo_new_path(_cairo);
  cairo_new_sub_path(_cairo);
}

Canvas& Canvas::Rect(double x, double y, double width, double height, double corner) {
  BeginShape();
  // Keeps the corner arcs from overlapping: a 40 by 10 rectangle with corner 8 gets 5. With corner
  // 0 the arcs shrink to plain corner points.
  const double r = std::min({corner, width / 2, height / 2});
  cairo_arc(_cairo, x + r, y + r, r, kPi, 1.5 * kPi);
  cairo_arc(_cairo, x + width - r, y + r, r, 1.5 * kPi, 2 * kPi);
  cairo_arc(_cairo, x + width - r, y + height - r, r, 0, 0.5 * kPi);
  cairo_arc(_cairo, x + r, y + height - r, r, 0.5 * kPi, kPi);
  cairo_close_path(_cairo);
  return *this;
}

// The arc takes up the top width / 2, so height must be at least that for the sides to run
// downward.
Canvas& Canvas::Arch(double x, double y, double width, double height) {
  Arc(x + width / 2, y + width / 2, width / 2, kPi, 2 * kPi);
  cairo_line_to(_cairo, x + width, y + height);
  cairo_line_to(_cairo, x, y + height);
  cairo_close_path(_cairo);
  return *this;
}

Canvas& Canvas::Oval(double x, double y, double radiusX, double radiusY, double angle) {
  BeginShape();
  // A unit circle is stretched into the oval. Restoring the matrix before anything is painted
  // keeps a later stroke equally wide all around. Both radii must be nonzero, or cairo refuses the
  // matrix.
  cairo_save(_cairo);
  cairo_translate(_cairo, x, y);
  cairo_rotate(_cairo, angle);
  cairo_scale(_cairo, radiusX, radiusY);
  cairo_arc(_cairo, 0, 0, 1, 0, 2 * kPi);
  cairo_close_path(_cairo);
  cairo_restore(_cairo);
  return *this;
}

Canvas& Canvas::Arc(double x, double y, double radius, double from, double to) {
  BeginShape();
  cairo_arc(_cairo, x, y, radius, from, to);
  return *this;
}

Canvas& Canvas::Star(double x, double y, double radius, int points, double waist) {
  Polygon outline;
  // Even corners are tips and odd ones lie at the waist, starting straight up: five points give
  // ten corners, 36 degrees apart.
  for (int i = 0; i < 2 * points; ++i) {
    outline.push_back(Polar({x, y}, i % 2 ? radius * waist : radius, i * kPi / points - kPi / 2));
  }
  return Poly(outline);
}

Canvas& Canvas::Line(const Polygon& points) {
  BeginShape();
  for (const Point& p : points) cairo_line_to(_cairo, p.x, p.y);
  return *this;
}

Canvas& Canvas::Poly(const Polygon& points) {
  Line(points);
  cairo_close_path(_cairo);
  return *this;
}

// Joins the points with Bezier pieces whose handles are a sixth of the way between each point's
// two neighbours, which makes the direction match where pieces meet. A closed curve wraps its
// indices, so with 4 points -1 becomes 3; an open one repeats its end points. There must be at
// least one point.
void Canvas::Spline(const Polygon& points, bool closed) {
  const int count = static_cast<int>(points.size());
  const auto at = [&](int i) {
    return points[closed ? (i + count) % count : std::clamp(i, 0, count - 1)];
  };
  BeginShape();
  cairo_move_to(_cairo, points[0].x, points[0].y);
  for (int i = 0; i < (closed ? count : count - 1); ++i) {
    const Point before = at(i - 1), from = at(i), to = at(i + 1), after = at(i + 2);
    cairo_curve_to(_cairo, from.x + (to.x - before.x) / 6, from.y + (to.y - before.y) / 6,
                   to.x - (after.x - from.x) / 6, to.y - (after.y - from.y) / 6, to.x, to.y);
  }
}

Canvas& Canvas::Curve(const Polygon& points) {
  Spline(points, false);
  return *this;
}

Canvas& Canvas::Blob(const Polygon& points) {
  Spline(points, true);
  cairo_close_path(_cairo);
  return *this;
}

// Closes 10 below the picture, so that a stroke up to 20 wide does not show along the bottom edge.
Canvas& Canvas::Below(const Polygon& points) {
  Spline(points, false);
  cairo_line_to(_cairo, points.back().x, kHeight + 10);
  cairo_line_to(_cairo, points.front().x, kHeight + 10);
  cairo_close_path(_cairo);
  return *this;
}

void Canvas::SetColor(Color color) {
  color = color.Under(_tint);
  cairo_set_source_rgba(_cairo, color.r, color.g, color.b, color.a);
}

Canvas& Canvas::Fill(Color color) {
  SetColor(color);
  cairo_fill_preserve(_cairo);
  _painted = true;
  return _solid && color.a == 1 ? Mark(Place::kSolid) : *this;
}

Canvas& Canvas::Fill(Color top, Color bottom) { return Gradient(top, bottom, false); }

Canvas& Canvas::FillAcross(Color left, Color right) { return Gradient(left, right, true); }

// The colours span the extents of the current outline, so the shapes must be added first. Only the
// alpha of `from` decides whether the outline is marked as solid.
Canvas& Canvas::Gradient(Color from, Color to, bool across) {
  Box box;
  cairo_path_extents(_cairo, &box.left, &box.top, &box.right, &box.bottom);
  cairo_pattern_t* pattern = across ? cairo_pattern_create_linear(box.left, 0, box.right, 0)
                                    : cairo_pattern_create_linear(0, box.top, 0, box.bottom);
  AddStop(pattern, 0, from.Under(_tint));
  AddStop(pattern, 1, to.Under(_tint));
  cairo_set_source(_cairo, pattern);
  cairo_pattern_destroy(pattern);
  cairo_fill_preserve(_cairo);
  _painted = true;
  return _solid && from.a == 1 ? Mark(Place::kSolid) : *this;
}

Canvas& Canvas::Stroke(Color color, double width) {
  SetColor(color);
  cairo_set_line_width(_cairo, width);
  cairo_stroke_preserve(_cairo);
  _painted = true;
  // Mark would fill the outline, so the stroke is repeated on the places instead, under the same
  // matrix and thus equally wide.
  if (_places && _solid && color.a == 1) {
    CopyOutlineToPlaces(Place::kSolid);
    cairo_set_line_width(_places, width);
    cairo_stroke(_places);
  }
  return *this;
}

Canvas& Canvas::Mark(Place place) {
  _painted = true;
  if (_places) {
    CopyOutlineToPlaces(place);
    cairo_fill(_places);
  }
  return *this;
}

// The copied path is in user coordinates, so the matrix must be set before the path is appended,
// or the mark would land elsewhere. The place goes into the blue byte as its plain number, kWater
// as 4, and PlaceAt reads that byte back.
void Canvas::CopyOutlineToPlaces(Place place) {
  cairo_matrix_t matrix;
  cairo_get_matrix(_cairo, &matrix);
  cairo_set_matrix(_places, &matrix);
  cairo_path_t* outline = cairo_copy_path(_cairo);
  cairo_append_path(_places, outline);
  cairo_path_destroy(outline);
  cairo_set_source_rgb(_places, 0, 0, static_cast<int>(place) / 255.0);
}

// The places are not clipped, so solid marking is off in here; otherwise shapes would be marked
// beyond the outline. An explicit Mark in `drawing` still reaches past the clip.
void Canvas::Inside(const Drawing& drawing) {
  const bool solid = std::exchange(_solid, false);
  cairo_save(_cairo);
  cairo_clip(_cairo);
  drawing();
  cairo_restore(_cairo);
  _solid = solid;
}

void Canvas::Glow(double x, double y, double radiusX, double radiusY, Color color) {
  // Without this, shapes gathered but not yet painted would be filled with the glow as well.
  cairo_new_path(_cairo);
  cairo_save(_cairo);
  cairo_translate(_cairo, x, y);
  cairo_scale(_cairo, radiusX, radiusY);
  cairo_pattern_t* pattern = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  AddStop(pattern, 0, color);
  AddStop(pattern, 0.5, color.Alpha(color.a * 0.6));
  AddStop(pattern, 1, color.Alpha(0));
  cairo_set_source(_cairo, pattern);
  cairo_pattern_destroy(pattern);
  cairo_arc(_cairo, 0, 0, 1, 0, 2 * kPi);
  cairo_fill(_cairo);
  cairo_restore(_cairo);
}

// The image is placed by its middle, so turning and mirroring leave the centre of the box where it
// is. Nothing is recorded in the places.
void Canvas::Draw(const Image& image, const Box& box, double angle, bool mirrored) {
  cairo_save(_cairo);
  cairo_translate(_cairo, box.Centre().x, box.Centre().y);
  cairo_rotate(_cairo, angle);
  cairo_scale(_cairo, (mirrored ? -1 : 1) * box.Width() / image.width, box.Height() / image.height);
  cairo_surface_t* surface = SurfaceOf(image);
  cairo_set_source_surface(_cairo, surface, -image.width / 2.0, -image.height / 2.0);
  cairo_surface_destroy(surface);
  cairo_paint(_cairo);
  cairo_restore(_cairo);
}

// Restoring brings back the matrix and the clip but not the path: an outline that `drawing` leaves
// unpainted is still current afterwards.
void Canvas::At(double x, double y, double scale, const Drawing& drawing, double angle) {
  cairo_save(_cairo);
  cairo_translate(_cairo, x, y);
  cairo_rotate(_cairo, angle);
  cairo_scale(_cairo, scale, scale);
  drawing();
  cairo_restore(_cairo);
}

void Canvas::Object(double x, double y, double scale, const Drawing& drawing) {
  const bool solid = std::exchange(_solid, true);
  At(x, y, scale, drawing);
  _solid = solid;
}

// Maps x to kWidth - x within the current matrix. Inside At or Object it lasts only until they
// return.
void Canvas::Mirror() {
  cairo_translate(_cairo, kWidth, 0);
  cairo_scale(_cairo, -1, 1);
}

Point Canvas::ToPicture(Point point) const {
  cairo_user_to_device(_cairo, &point.x, &point.y);
  return point;
}

Place PlaceAt(const Image& places, Point point) {
  // Tested before the cast, which rounds toward zero and would turn -0.5 into column 0.
  if (point.x < 0 || point.y < 0 || point.x >= places.width || point.y >= places.height) {
    return Place::kNone;
  }
  return static_cast<Place>(places.At(static_cast<int>(point.x), static_cast<int>(point.y)) & 255);
}

}  // namespace levels
