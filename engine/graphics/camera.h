// An orthographic camera and the texture that it films into. Main thread.
#pragma once

#include <memory>

#include "engine/graphics/texture.h"
#include "engine/scene/object.h"

namespace engine {

class Camera;

// Holds no pixels: the camera's view is drawn straight into the place where the texture is shown,
// so it is as sharp as the window. Its size gives the view's proportions.
class RenderTexture final : public Texture {
 public:
  explicit RenderTexture(Vec2 size) : Texture(size) {}

 private:
  friend class Camera;
  void Draw(Painter& painter, const Rect& rect, Color tint, float radius) override;

  Handle<Camera> _camera;
};

// Looks at `subject`, which lies outside every layer, from above its own object.
class Camera : public Component {
 public:
  Camera(Handle<Object> subject, float orthographicSize)
      : _subject(std::move(subject)), _orthographicSize(orthographicSize) {}

  // Half the height of the view, in world units.
  float OrthographicSize() const { return _orthographicSize; }
  void SetOrthographicSize(float size) { _orthographicSize = size; }

  void RenderInto(RenderTexture& texture) { texture._camera = this; }

 private:
  friend class RenderTexture;

  Handle<Object> _subject;
  float _orthographicSize;
};

}  // namespace engine
