// The components that take part in drawing. Main thread.
#pragma once

#include "engine/graphics/painter.h"
#include "engine/scene/component.h"

namespace engine {

// Asked to draw in every frame while it is live and below a layer or a camera's subject: the
// components of an object in the order of their adding, then its children.
class Drawable : public Component {
 public:
  virtual void Draw(Painter& painter) = 0;
};

// Puts its object and everything below it on screen, and hides them while it is disabled. The
// outermost layers are drawn from the lowest order up; one inside another is drawn in its place.
class Layer : public Component {
 public:
  explicit Layer(int order = 0) : _order(order) {}

  int Order() const { return _order; }

 private:
  int _order;
};

// Fades its object and everything below it, wherever it stands among the components.
class Opacity : public Component {
 public:
  explicit Opacity(float alpha = 1) : _alpha(alpha) {}

  float Alpha() const { return _alpha; }
  void SetAlpha(float alpha) { _alpha = alpha; }

 private:
  float _alpha;
};

}  // namespace engine
