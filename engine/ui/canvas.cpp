#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/scene/application.h"

namespace engine {

float Canvas::PixelsPerUnit() {
  const Vec2 window = Application::ScreenSize();
  constexpr float kLeast = 0.001F;
  return std::max(kLeast, std::min(window.x / kReferenceSize.x, window.y / kReferenceSize.y));
}

void Canvas::OnAttach() {
  if (const Object* parent = Owner().Parent(); parent && parent->FindInParents<Canvas>()) return;
  Application::Resized() += {this, &Canvas::FitWindow};
  FitWindow();
}

void Canvas::FitWindow() {
  const Vec2 window = Application::ScreenSize();
  Owner().SetScale(PixelsPerUnit());
  Owner().SetSizeDelta({kReferenceSize.x, window.y / PixelsPerUnit()});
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
