// The surface that screens are laid out on, in units that do not depend on the window. Main thread.
#pragma once

#include "engine/graphics/drawable.h"

namespace engine {

// Disabling it hides its object and lets touches through, while the components below run on.
//
// An outermost canvas scales its object to the window: it is always as wide as the reference, in
// the middle of a wider window, and as tall as the window, which is never less than the reference.
class Canvas final : public Layer {
 public:
  static constexpr Vec2 kReferenceSize{1080, 1920};

  using Layer::Layer;

  static float PixelsPerUnit(Vec2 referenceSize = kReferenceSize);

  void SetReferenceSize(Vec2 size);

 private:
  void OnAttach() override;
  bool IsOutermost() const;
  void FitWindow();

  Vec2 _referenceSize = kReferenceSize;
};

// Makes an object in the middle of a canvas as large as the window: for backdrops.
class WindowFill final : public Component {
 private:
  void OnAttach() override;
  void FitWindow();
};

}  // namespace engine
