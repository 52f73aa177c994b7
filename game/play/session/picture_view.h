// How the two pictures are shown: each is filmed by a camera, and both cameras always see the same
// part of their pictures. Main thread.
#pragma once

#include <vector>

#include "engine/graphics/camera.h"
#include "engine/input/input.h"
#include "game/foundation/prelude.h"
#include "game/play/level_data.h"

namespace engine {
class Image;
}

namespace PictureView {

// In pixels, which are also the units of a picture's view on screen.
inline constexpr Vec2 kSize{800, 500};
inline constexpr float kPixelsPerUnit = 10;
// Orthographic sizes.
inline constexpr float kWhole = 25;
inline constexpr float kClosest = 12.5F;

inline Vec2 ToVector(PointModel point) {
  return {static_cast<float>(point.x), static_cast<float>(point.y)};
}

// From 1 for the whole picture to 2.
inline float Zoom(const engine::Camera& camera) { return kWhole / camera.OrthographicSize(); }

}  // namespace PictureView

class TouchHelper {
 public:
  static std::vector<engine::Touch> GetTouches() { return engine::Input::Touches(); }
  // Whether `area`, or an object named after it, lies under the touch.
  static bool IsOver(const engine::Touch& touch, const Object& area);
};

// Connects the cameras to the images on screen.
class CameraRender : public Component {
 public:
  Handle<engine::Camera> cam1;
  Handle<engine::Camera> cam2;
  Handle<engine::Image> raw1;
  Handle<engine::Image> raw2;

 protected:
  void OnStart() override;
};

// Keeps each camera's view inside its picture.
class PictureBoundsFixer : public Component {
 public:
  Handle<engine::Camera> cam1;
  Handle<engine::Camera> cam2;

 protected:
  void OnStart() override;
  void OnLateUpdate() override;

 private:
  Vec2 _cam1StarPos;
  Vec2 _cam2StarPos;
};
