// Something that can be drawn into a rectangle: a picture, SVG art, or what a camera films.
// Textures are shared, and used on the main thread.
#pragma once

#include <memory>
#include <string_view>

#include "base/bytes.h"
#include "base/task.h"
#include "engine/graphics/color.h"
#include "engine/scene/geometry.h"

namespace engine {

class Painter;
class Texture;
using TexturePtr = std::shared_ptr<Texture>;

class Texture {
 public:
  // Decodes a JPEG or a PNG on a worker; null when it is damaged or absurdly large. The texture
  // keeps the file, and its pixels only while it is among the latest to be drawn.
  static base::Task<TexturePtr> Decode(base::Bytes file);
  // assets/art/<name>.svg, sharp at any size. Throws AbsentError.
  static TexturePtr Svg(std::string_view name);

  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  virtual ~Texture() = default;

  // A picture's pixels; of art, only the proportions mean anything.
  Vec2 Size() const { return _size; }
  // What Decode() was given; empty for other textures.
  virtual base::ByteView File() const { return {}; }

 protected:
  explicit Texture(Vec2 size) : _size(size) {}

 private:
  friend class Painter;
  virtual void Draw(Painter& painter, const Rect& rect, Color tint, float radius) = 0;

  Vec2 _size;
};

}  // namespace engine
