// Describes a piece of a screen as a tree, and builds it. Main thread.
//
//   Build(root, {
//       Node("Header").Top(0, 160).Children({
//           Node("Pause").Size(132, 132).At(kLeft, {40, 0}).With<Button>().As(menu.pauseButton),
//       }),
//   });
//
// The steps run in the order in which they are written. As() and Do() may refer to locals and
// fields, so a tree that uses them is built at once, not kept; one that wires the handles of a
// component above it instead may be kept, and built once more for each object that needs it.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/object.h"

namespace engine {

inline constexpr Vec2 kTopLeft{0, 1}, kTop{0.5F, 1}, kTopRight{1, 1};
inline constexpr Vec2 kLeft{0, 0.5F}, kCenter{0.5F, 0.5F}, kRight{1, 0.5F};
inline constexpr Vec2 kBottomLeft{0, 0}, kBottom{0.5F, 0}, kBottomRight{1, 0};

struct Margins {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

class Node {
 public:
  explicit Node(std::string name) : _name(std::move(name)) {}

  Node& Named(std::string name);

  // Layout. Without any, a node is an empty rectangle in the middle of its parent.

  Node& Size(float width, float height);
  // Its centre, from the parent's centre.
  Node& At(Vec2 position) { return At(kCenter, position); }
  // Its own `corner`, from the same corner of the parent. It comes after Size().
  Node& At(Vec2 corner, Vec2 offset) { return At(corner, offset, corner); }
  Node& At(Vec2 anchor, Vec2 offset, Vec2 pivot);
  Node& Fill(float margin = 0) { return Fill({margin, margin, margin, margin}); }
  Node& Fill(Margins margins);
  // A band across the parent, `gap` away from its top or bottom edge.
  Node& Top(float gap, float height, float sideMargin = 0);
  Node& Bottom(float gap, float height, float sideMargin = 0);
  Node& Scaled(float scale);
  Node& Rotated(float degrees);
  Node& Inactive();

  // Content.

  template <class T, class... Args>
  Node& With(Args... args) {
    return Do([args...](Object& object) { object.Add<T>(args...); });
  }
  Node& Children(std::vector<Node> children);

  // Wiring.

  // Points `handle` at the object, or at the first T of the object or below it.
  template <class T>
  Node& As(Handle<T>& handle) {
    return Do([&handle](Object& object) {
      if constexpr (std::is_same_v<T, Object>) {
        handle = object;
      } else {
        handle = First<T>(object);
      }
    });
  }
  // The same for a handle of the nearest `Holder` at or above the object, so that a tree which
  // wires only these can be kept and built again: As(&WinPopup::PlayButton).
  template <class Holder, class T>
  Node& As(Handle<T> Holder::* handle) {
    return Do([handle](Object& object) {
      Holder& holder = base::Require(object.FindInParents<Holder>(), "The node's holder");
      if constexpr (std::is_same_v<T, Object>) {
        holder.*handle = object;
      } else {
        holder.*handle = First<T>(object);
      }
    });
  }
  // Adds a handler to an event of the first T: On(&Button::Clicked, {&menu, &Menu::Open}).
  template <class T, class Event>
  Node& On(Event T::* event, typename Event::Handler handler) {
    return Do([event, handler](Object& object) { First<T>(object).*event += handler; });
  }
  Node& Do(Template step);

  // Runs the steps on an object that exists.
  void ApplyTo(Object& object) const;
  Object& BuildUnder(Object& parent) const;

 private:
  template <class T>
  static T& First(const Object& object) {
    T* found = object.FindInChildren<T>(/*includeInactive=*/true);
    return found ? *found : object.Get<T>();
  }

  std::string _name;
  // Trees are handed around by value, so copies share their steps until one of them adds one.
  std::shared_ptr<std::vector<Template>> _steps;
};

void Build(Object& parent, const std::vector<Node>& children);

}  // namespace engine
