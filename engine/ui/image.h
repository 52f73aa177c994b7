// What fills an object's rectangle: a texture or a plain box; and what keeps its children inside
// it. Main thread.
#pragma once

#include <utility>

#include "engine/graphics/drawable.h"

namespace engine {

// Shows nothing without a texture.
class Image final : public Drawable {
 public:
  explicit Image(TexturePtr texture = nullptr, Color tint = kWhite, float radius = 0)
      : texture(std::move(texture)), tint(tint), radius(radius) {}

  void Draw(Painter& painter) override {
    if (texture) painter.DrawTexture(*texture, painter.Area(), tint, radius);
  }

  TexturePtr texture;
  Color tint;
  float radius;
};

// A panel whose corners keep their shape at any size. An object may stack several.
class Box final : public Drawable {
 public:
  // `offset` and `growth` set it apart from the object's rectangle, as for a shadow.
  explicit Box(BoxStyle style, Vec2 offset = {}, float growth = 0)
      : style(style), _offset(offset), _growth(growth) {}

  void Draw(Painter& painter) override {
    const Rect area = painter.Area().Grown(_growth);
    painter.DrawBox({area.min + _offset, area.max + _offset}, style);
  }

  BoxStyle style;

 private:
  Vec2 _offset;
  float _growth;
};

// What lies outside the rectangle is neither drawn nor touched.
class Clip final : public Drawable {
 public:
  explicit Clip(float radius = 0) : _radius(radius) {}

  void Draw(Painter& painter) override { painter.ClipTo(painter.Area(), _radius); }

 private:
  float _radius;
};

}  // namespace engine
