/*
 * Links each camera to its on-screen image through a render texture and, in the late update,
 * clamps both cameras around the positions stored at start.
 */
#include "game/play/session/picture_view.h"

#include <algorithm>

#include "base/text.h"
#include "engine/ui/image.h"
#include "engine/ui/touchable.h"

namespace {

void Connect(engine::Camera& camera, engine::Image& image) {
  auto texture = std::make_shared<engine::RenderTexture>(PictureView::kSize);
  camera.RenderInto(*texture);
  image.texture = std::move(texture);
}

void KeepInside(engine::Camera& camera, Vec2 start) {
  const Vec2 half = PictureView::kSize / (2 * PictureView::kPixelsPerUnit);
  // Half the picture is 40 by 25 units; zoom 2 leaves a room of 20 by 12.5, zoom 1 none. The max
  // keeps the room from going negative, which std::clamp does not allow.
  const Vec2 room = half - half / std::max(PictureView::Zoom(camera), 1.0F);
  const Vec2 offset = camera.Owner().WorldPosition() - start;
  camera.Owner().SetWorldPosition(
      start + Vec2{std::clamp(offset.x, -room.x, room.x), std::clamp(offset.y, -room.y, room.y)});
}

}  // namespace

bool TouchHelper::IsOver(const engine::Touch& touch, const Object& area) {
  return std::ranges::any_of(engine::Raycast(touch.position), [&](const Handle<Object>& hit) {
    // An object named "Area2" counts for an area named "Area".
    return base::Contains(hit->Name(), area.Name());
  });
}

void CameraRender::OnStart() {
  Connect(*cam1, *raw1);
  Connect(*cam2, *raw2);
}

void PictureBoundsFixer::OnStart() {
  _cam1StarPos = cam1->Owner().WorldPosition();
  _cam2StarPos = cam2->Owner().WorldPosition();
}

void PictureBoundsFixer::OnLateUpdate() {
  KeepInside(*cam1, _cam1StarPos);
  KeepInside(*cam2, _cam2StarPos);
}
