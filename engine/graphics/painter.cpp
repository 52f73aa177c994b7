/*
 * Walks the active objects from the outermost layers down and turns what their components draw
 * into commands in window space. The current transform, area, fade and clip live in one state,
 * which is swapped on entering an object and put back on leaving it. Each shape passes through one
 * last step, which applies the fade and clip and drops what cannot show.
 */
#include "engine/graphics/painter.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "engine/graphics/drawable.h"
#include "engine/scene/application.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Fine art is rasterised larger than it is shown, and stays crisp wherever it falls between pixels.
constexpr float kFineArtPixels = 160;
constexpr float kOversampling = 1.45F;
constexpr float kMaxResolution = 2048;

// Stops at the first layer on each branch, so a nested one is left to the walk through its parent.
// Inserting after equal orders keeps layers of the same order in scene order.
void CollectLayers(const Object& object, std::vector<const Layer*>& layers) {
  if (!object.ActiveSelf()) return;
  if (const Layer* layer = object.Find<Layer>()) {
    layers.insert(std::ranges::upper_bound(layers, layer->Order(), {}, &Layer::Order), layer);
    return;
  }
  for (const auto& child : object.Children()) CollectLayers(*child, layers);
}

}  // namespace

std::vector<const Layer*> Painter::OutermostLayers() {
  std::vector<const Layer*> layers;
  CollectLayers(Scene::Root(), layers);
  return layers;
}

void Painter::DrawScene(DrawList& list) {
  list.clear();
  Painter painter(list);
  painter._state.clip.rect = {{}, Application::ScreenSize()};
  for (const Layer* layer : OutermostLayers()) painter.DrawTree(layer->Owner(), {});
}

void Painter::DrawTree(const Object& root, const Transform& view) {
  if (root.ActiveSelf()) Visit(root, _state.toWindow * view * root.ToWorld(), root.LocalRect());
}

// The first pass over the components draws nothing: it finds a disabled layer, which hides the
// whole subtree, and multiplies the live opacities, so that these also fade components added
// before them.
void Painter::Visit(const Object& object, const Transform& toWindow, const Rect& area) {
  float alpha = _state.alpha;
  for (const auto& component : object.Components()) {
    if (!component->IsLive()) {
      if (As<Layer>(component.get())) return;
    } else if (const auto* opacity = As<Opacity>(component.get())) {
      alpha *= opacity->Alpha();
    }
  }
  if (alpha <= 0) return;

  const State outer = std::exchange(_state, {toWindow, area, alpha, _state.clip});
  for (const auto& component : object.Components()) {
    auto* drawable = component->IsLive() ? As<Drawable>(component.get()) : nullptr;
    if (drawable) base::LogFailure([&] { drawable->Draw(*this); });
  }
  for (const auto& child : object.Children()) {
    // The child's place and rectangle both follow from this object's area, so layout is worked out
    // from the top down during the walk.
    if (child->ActiveSelf())
      Visit(*child, toWindow * child->ToParent(area), child->LocalRect(area));
  }
  _state = outer;
}

void Painter::ClipTo(const Rect& rect, float radius) {
  // A turned rectangle clips to its upright bounds. The area can only shrink within an object,
  // while the radius is replaced, not combined.
  _state.clip = {_state.clip.rect.Intersection(_state.toWindow.Bounds(rect)),
                 radius * _state.toWindow.right.Length()};
}

void Painter::DrawBox(const Rect& rect, const BoxStyle& style, const Transform& place) {
  if (rect.IsEmpty()) return;
  Add({.toWindow = _state.toWindow * place,
       .rect = rect,
       .top = style.color,
       .bottom = style.bottom.value_or(style.color),
       .radius = style.radius,
       .stroke = style.rim,
       .blur = style.blur});
}

void Painter::DrawTexture(Texture& texture, const Rect& rect, Color tint, float radius,
                          const Transform& place) {
  const Transform toWindow = _state.toWindow * place;
  // Tested before the texture is asked to draw, so one that is out of view costs no further work.
  if (rect.IsEmpty() || toWindow.Bounds(rect).Intersection(_state.clip.rect).IsEmpty()) return;
  const State outer = _state;
  _state.toWindow = toWindow;
  texture.Draw(*this, rect, tint, radius);
  // A texture may fade, clip or walk another tree; restoring the whole state keeps that from the
  // shapes that follow.
  _state = outer;
}

void Painter::DrawGlyph(char32_t character, FontWeight weight, float size, Color color,
                        const Transform& pen) {
  // The pen has to be in the state before the resolution is asked for, as its scale counts towards
  // the glyph's size in pixels.
  const Transform outer = std::exchange(_state.toWindow, _state.toWindow * pen);
  const Glyph& glyph = Font::Rasterize(character, weight, Resolution(size));
  if (glyph.bitmap) {
    DrawBitmap(glyph.bitmap, {glyph.rect.min * size, glyph.rect.max * size}, color, 0);
  }
  _state.toWindow = outer;
}

void Painter::DrawLine(const Polyline& line, float width, Color color) {
  if (line->size() < 2 || width <= 0) return;
  // Starts at the first point, since a default rectangle would pull the origin in. A level line
  // gives a rectangle without height, which is fine here: the command's bounds grow by half the
  // stroke.
  Rect around{line->front(), line->front()};
  for (const Vec2 point : *line) around = around.Including(point);
  Add({.toWindow = _state.toWindow,
       .rect = around,
       .top = color,
       .bottom = color,
       .stroke = width,
       .line = line});
}

void Painter::DrawBitmap(std::shared_ptr<const Bitmap> bitmap, const Rect& rect, Color tint,
                         float radius) {
  if (rect.IsEmpty()) return;
  Add({.toWindow = _state.toWindow,
       .rect = rect,
       .top = tint,
       .bottom = tint,
       .radius = radius,
       .bitmap = std::move(bitmap)});
}

int Painter::Resolution(float length) const {
  const Transform& map = _state.toWindow;
  if (length == _resolution.length && map.right == _resolution.right && map.up == _resolution.up) {
    return _resolution.pixels;
  }
  float pixels = length * std::max(map.right.Length(), map.up.Length());
  if (pixels < kFineArtPixels) pixels *= kOversampling;
  // Written so that NaN also ends at 8.
  pixels = pixels > 8 ? std::min(pixels, kMaxResolution) : 8;
  _resolution = {map.right, map.up, length,
                 static_cast<int>(std::exp2(std::ceil(std::log2(pixels) * 2) / 2))};
  return _resolution.pixels;
}

void Painter::Add(DrawCommand command) {
  command.top.a *= _state.alpha;
  command.bottom.a *= _state.alpha;
  command.clip = _state.clip;
  const Transform& map = command.toWindow;
  // Turns away flat maps, and also infinite and NaN ones.
  const bool hasArea = std::isnormal(map.right.x * map.up.y - map.up.x * map.right.y);
  const bool shows = command.top.a > 0 || command.bottom.a > 0;
  // Commands that cannot show stay out of the list, so their changes cause no repainting.
  if (hasArea && shows && !command.clip.rect.IsEmpty() && !command.Bounds().IsEmpty()) {
    _list.push_back(std::move(command));
  }
}

}  // namespace engine
