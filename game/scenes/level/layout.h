// Where the pictures stand on the level screen, in canvas units, and helpers that keep other things
// in their places. Main thread.
#pragma once

#include <algorithm>

#include "game/play/session/picture_view.h"

namespace layout {

inline constexpr float kPictureScale = 1.27F;
inline constexpr Vec2 kPictureSize = PictureView::kSize * kPictureScale;
inline constexpr float kPictureRadius = 28;
// From the middle of one picture to that of the other.
inline constexpr float kPicturePitch = kPictureSize.y + 30;
// The middle between the pictures, above that of the screen.
inline constexpr float kBoardY = -24;
inline constexpr Vec2 kHintButtonSize{460, 156};

}  // namespace layout

// Keeps its object on top of another one, wherever the two are in the tree.
class PinnedTo final : public Component {
 public:
  explicit PinnedTo(Handle<Object> target) : _target(std::move(target)) {}

 private:
  void OnLateUpdate() override {
    if (_target) Owner().SetWorldPosition(_target->WorldPosition());
  }

  Handle<Object> _target;
};

// Shrinks its object when it grows wider than a limit.
class WidthLimit final : public Component {
 public:
  explicit WidthLimit(float width) : _width(width) {}

 private:
  void OnLateUpdate() override { Owner().SetScale(_width / std::max(Owner().Size().x, _width)); }

  float _width;
};
