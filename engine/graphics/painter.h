// Walks the scene and writes the draw list; what drawable components draw with. Main thread.
//
// A component draws in its object's own space. The fading and clipping that it asks for hold for
// the object's later components and for everything below the object.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/graphics/draw_list.h"
#include "engine/graphics/font.h"
#include "engine/graphics/texture.h"
#include "engine/scene/object.h"

namespace engine {

class Layer;

// The look of a rectangle. A radius of half the shorter side or more makes a pill or a disc.
struct BoxStyle {
  Color color;
  // Makes a gradient, from `color` at the top.
  std::optional<Color> bottom;
  float radius = 0;
  // Above 0, only a rim of this width is drawn, inside the edge.
  float rim = 0;
  // The width over which the edge fades out, for shadows and glows.
  float blur = 0;
};

class Painter {
 public:
  // Replaces `list` with the scene's layers as they are now.
  static void DrawScene(DrawList& list);
  // The scene's outermost layers on active objects, in the order in which they are drawn, the
  // disabled ones too.
  static std::vector<const Layer*> OutermostLayers();

  // The rectangle of the object being drawn.
  const Rect& Area() const { return _state.area; }

  void Fade(float alpha) { _state.alpha *= alpha; }
  // Clips are upright in the window, and the innermost one's corners are the round ones.
  void ClipTo(const Rect& rect, float radius = 0);

  // `place` moves, turns or scales one shape within the object.
  void DrawBox(const Rect& rect, const BoxStyle& style, const Transform& place = {});
  void DrawTexture(Texture& texture, const Rect& rect, Color tint = kWhite, float radius = 0,
                   const Transform& place = {});
  // `pen` puts the origin at the character's start on the baseline; `size` is the em.
  void DrawGlyph(char32_t character, FontWeight weight, float size, Color color,
                 const Transform& pen);
  void DrawLine(const Polyline& line, float width, Color color);

  // For textures.

  void DrawBitmap(std::shared_ptr<const Bitmap> bitmap, const Rect& rect, Color tint, float radius);
  // Draws `root` and what is below it; `view` maps world space into the current one.
  void DrawTree(const Object& root, const Transform& view);
  // How many pixels to rasterise `length` of vector art with. The answers come in steps, so that
  // something that grows or shrinks does not need a new bitmap in every frame.
  int Resolution(float length) const;

 private:
  struct State {
    Transform toWindow;
    Rect area;
    float alpha = 1;
    ClipArea clip;
  };

  explicit Painter(DrawList& list) : _list(list) {}

  void Visit(const Object& object, const Transform& toWindow, const Rect& area);
  void Add(DrawCommand command);

  DrawList& _list;
  State _state;
  // The last question to Resolution() and its answer: every glyph of a text asks the same.
  mutable struct {
    Vec2 right;
    Vec2 up;
    float length = -1;
    int pixels = 0;
  } _resolution;
};

}  // namespace engine
