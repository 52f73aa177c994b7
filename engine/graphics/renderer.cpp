/*
 * Keeps the draw list last painted beside the one just prepared, so that Paint covers only where
 * they differ, or everything after a resize; Prepare must run first, as Paint does not rebuild the
 * list.
 */
#include "engine/graphics/renderer.h"

#include "engine/graphics/painter.h"
#include "engine/graphics/rasterizer.h"
#include "engine/scene/application.h"

namespace engine {

bool Renderer::IsResized() const {
  return Vec2{static_cast<float>(_picture.width), static_cast<float>(_picture.height)} !=
         Application::ScreenSize();
}

bool Renderer::Prepare() {
  Painter::DrawScene(_prepared);
  return IsResized() || _prepared != _painted;
}

std::vector<PixelRect> Renderer::Paint() {
  std::vector<Rect> changed;
  if (IsResized()) {
    const Vec2 size = Application::ScreenSize();
    _picture = Bitmap(static_cast<int>(size.x), static_cast<int>(size.y));
    changed.push_back({{}, size});
  } else {
    changed = ChangedAreas(_painted, _prepared);
  }
  std::vector<PixelRect> areas;
  // Needs the picture at its new size, whose height turns y upwards into rows counted downwards.
  for (const Rect& rect : changed) areas.push_back(PixelsOf(rect, _picture));
  areas = Rasterize(_prepared, areas, _picture);
  // Comes last, since the comparison above needs the list that the old pixels show.
  _painted = _prepared;
  return areas;
}

}  // namespace engine
