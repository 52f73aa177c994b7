// One frame as plain values, back to front. Two lists can be compared, which is how the engine
// knows what to draw again; nothing in the scene has to report its changes. A list is made on the
// main thread, and the threads that paint it only read it.
#pragma once

#include <memory>
#include <vector>

#include "engine/graphics/bitmap.h"
#include "engine/graphics/color.h"
#include "engine/scene/geometry.h"

namespace engine {

// An upright rectangle of the window, with round corners.
struct ClipArea {
  Rect rect;
  float radius = 0;

  friend bool operator==(const ClipArea&, const ClipArea&) = default;
};

using Polyline = std::shared_ptr<const std::vector<Vec2>>;

// A round-cornered box, filled with a gradient or a tinted bitmap; or, with `line`, a stroke along
// it. Lengths are in the space that `toWindow` maps.
struct DrawCommand {
  // Every pixel that the command can touch.
  Rect Bounds() const;

  Transform toWindow;
  Rect rect;
  Color top;
  Color bottom;
  float radius = 0;
  // The width of a line, or of the rim of a box that is drawn hollow.
  float stroke = 0;
  float blur = 0;
  std::shared_ptr<const Bitmap> bitmap;
  Polyline line;
  ClipArea clip;

  friend bool operator==(const DrawCommand&, const DrawCommand&) = default;
};

using DrawList = std::vector<DrawCommand>;

// A few rectangles of the window that cover everything in which the two frames differ.
std::vector<Rect> ChangedAreas(const DrawList& before, const DrawList& after);

}  // namespace engine
