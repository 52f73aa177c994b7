/*
 * Draws the camera's subject through the painter, scaled and shifted so that the camera's position
 * lands in the rectangle's centre.
 */
#include "engine/graphics/camera.h"

#include "engine/graphics/painter.h"

namespace engine {

void RenderTexture::Draw(Painter& painter, const Rect& rect, Color tint, float radius) {
  if (!_camera || !_camera->IsLive() || !_camera->_subject) return;
  const float viewHeight = 2 * _camera->OrthographicSize();
  // With half height 5 and a 200 by 100 texture, the view is 20 by 10 units.
  const Vec2 scale{rect.Width() / (viewHeight * Size().x / Size().y), rect.Height() / viewHeight};
  const Vec2 eye = _camera->Owner().WorldPosition();
  painter.Fade(tint.a);
  painter.ClipTo(rect, radius);
  painter.DrawTree(*_camera->_subject, Transform::Of(rect.Center() - eye * scale, scale, 0));
}

}  // namespace engine
