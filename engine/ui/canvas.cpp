/*
 * Scales an outermost canvas so that its whole reference rectangle fits the window, and refits it
 * on each resize, while a canvas inside another is left alone.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/scene/application.h"

namespace engine {

float Canvas::PixelsPerUnit(Vec2 referenceSize) {
  const Vec2 window = Application::ScreenSize();
  constexpr float kLeast = 0.001F;
  // The floor keeps the scale above zero, since FitWindow() divides by it.
  return std::max(kLeast, std::min(window.x / referenceSize.x, window.y / referenceSize.y));
}

void Canvas::SetReferenceSize(Vec2 size) {
  _referenceSize = size;
  if (IsOutermost()) FitWindow();
}

bool Canvas::IsOutermost() const {
  const Object* parent = Owner().Parent();
  return !parent || !parent->FindInParents<Canvas>();
}

void Canvas::OnAttach() {
  if (!IsOutermost()) return;
  Application::Resized() += {this, &Canvas::FitWindow};
  FitWindow();
}

void Canvas::FitWindow() {
  const Vec2 window = Application::ScreenSize();
  const float scale = PixelsPerUnit(_referenceSize);
  Owner().SetScale(scale);
  // For the default reference, a window of 1080 by 2400 gives scale 1 and height 2400.
  Owner().SetSizeDelta({_referenceSize.x, window.y / scale});
  Owner().SetWorldPosition(window / 2);
}

void WindowFill::OnAttach() {
  Application::Resized() += {this, &WindowFill::FitWindow};
  FitWindow();
}

void WindowFill::FitWindow() {
  Owner().SetSizeDelta(Application::ScreenSize() / Canvas::PixelsPerUnit());
}

}  // namespace engine
