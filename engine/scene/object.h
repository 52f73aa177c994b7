// A node of the scene: a named rectangle with children and components. The scene owns it, and
// everything else keeps a Handle. Main thread.
//
// An object's own space has its origin at its pivot, the middle of its rectangle, around which it
// turns and scales. Its rectangle spans the anchors, which are shares of the parent's rectangle,
// grown by SizeDelta(); Position() is the pivot's offset from its place between the anchors. World
// space is the window, in pixels from its bottom-left corner.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/geometry.h"

namespace engine {

// Fills a new object. The life cycle of what it adds begins when it has returned, so components
// are wired before their OnCreate().
using Template = std::function<void(Object&)>;

class Object final : public base::Trackable {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }

  // At the end of the frame, with everything below it.
  void Destroy();
  // Moves the object to the top level of the objects that outlive a change of scene.
  void KeepAcrossScenes();

  bool ActiveSelf() const { return _active; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  // Tree. Later children lie in front of earlier ones.

  Object* Parent() const { return _parent; }
  void SetAsLastSibling();
  const std::vector<std::unique_ptr<Object>>& Children() const { return _children; }
  Object& AddChild(std::string name, const Template& content = {});
  // The first object of that name below this one, active or not.
  Object* FindChild(std::string_view name) const;
  // True for the object itself, too.
  bool IsWithin(const Object& ancestor) const;

  // Components.

  template <std::derived_from<Component> T, class... Args>
  T& Add(Args&&... args) {
    return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

  template <class T>
  T* Find() const {
    for (const auto& component : _components) {
      if (T* found = Cast<T>(component.get())) return found;
    }
    return nullptr;
  }

  // Throws AbsentError.
  template <class T>
  T& Get() const {
    if (T* found = Find<T>()) return *found;
    base::ThrowAbsent(base::TypeName(typeid(T)) + " of " + _name);
  }

  // These three look at the object itself first.
  template <class T>
  T* FindInParents() const {
    T* found = Find<T>();
    return found || !_parent ? found : _parent->FindInParents<T>();
  }

  template <class T>
  T* FindInChildren(bool includeInactive = false) const {
    if (!_active && !includeInactive) return nullptr;
    if (T* found = Find<T>()) return found;
    for (const auto& child : _children) {
      if (T* found = child->FindInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }

  template <class T>
  std::vector<Handle<T>> FindAllInChildren(bool includeInactive = false) const {
    std::vector<Handle<T>> found;
    // The life cycle's walks take every component, and counting them first is cheaper than
    // growing the list as it fills.
    if constexpr (std::is_same_v<T, Component>) found.reserve(CountComponents(includeInactive));
    Collect(found, includeInactive);
    return found;
  }

  // Layout. A new object is an empty rectangle in the middle of its parent.

  void SetAnchors(Vec2 min, Vec2 max);
  // In shares of the rectangle.
  Vec2 Pivot() const { return kPivot; }
  Vec2 Position() const { return _position; }
  void SetPosition(Vec2 position) { _position = position; }
  Vec2 SizeDelta() const { return _sizeDelta; }
  void SetSizeDelta(Vec2 sizeDelta) { _sizeDelta = sizeDelta; }
  Vec2 Scale() const { return _scale; }
  void SetScale(Vec2 scale) { _scale = scale; }
  void SetScale(float scale) { SetScale(Vec2{scale, scale}); }
  void SetRotation(float degrees) { _rotation = degrees; }

  // In the object's own space.
  Rect LocalRect() const { return LocalRect(ParentRect()); }
  Vec2 Size() const { return LocalRect().Size(); }
  // The pivot in the parent's space.
  Vec2 LocalPosition() const { return AnchorPoint(ParentRect()) + _position; }
  void SetLocalPosition(Vec2 position) { SetPosition(position - AnchorPoint(ParentRect())); }
  Transform ToWorld() const;
  Vec2 WorldPosition() const { return ToWorld().origin; }
  void SetWorldPosition(Vec2 position);
  Rect WorldRect() const { return ToWorld().Bounds(LocalRect()); }

  // For a walk down the tree, which has the parent's LocalRect() at hand.
  Rect LocalRect(const Rect& parentRect) const;
  Transform ToParent(const Rect& parentRect) const;

 private:
  friend class World;

  static constexpr Vec2 kPivot{0.5F, 0.5F};

  Object(std::string name, Object* parent) : _name(std::move(name)), _parent(parent) {}

  std::size_t CountComponents(bool includeInactive) const;

  template <class T>
  void Collect(std::vector<Handle<T>>& found, bool includeInactive) const {
    if (!_active && !includeInactive) return;
    for (const auto& component : _components) {
      if (T* match = Cast<T>(component.get())) found.emplace_back(match);
    }
    for (const auto& child : _children) child->Collect(found, includeInactive);
  }

  // Components are looked for by the interfaces that they have too.
  template <class T>
  static T* Cast(Component* component) {
    if constexpr (std::derived_from<T, Component>) {
      return As<T>(component);
    } else {
      return dynamic_cast<T*>(component);
    }
  }

  // Keeps the values of the layout, not the place on screen.
  void SetParent(Object& parent);
  Component& Attach(std::unique_ptr<Component> component);
  std::unique_ptr<Object> Detach();
  void Reconcile(bool wasActive);
  Rect ParentRect() const { return _parent ? _parent->LocalRect() : Rect{}; }
  Vec2 AnchorPoint(const Rect& parentRect) const;

  std::string _name;
  Object* _parent;
  bool _active = true;
  bool _building = false;
  // ActiveInHierarchy() as it was last worked out, good while no object anywhere has changed its
  // activity or its place: the life cycle asks it of every component of a tree it walks.
  mutable bool _activeInHierarchy = false;
  mutable std::uint64_t _activeKnownAt = 0;
  Vec2 _anchorMin{0.5F, 0.5F};
  Vec2 _anchorMax{0.5F, 0.5F};
  Vec2 _position;
  Vec2 _sizeDelta;
  Vec2 _scale{1, 1};
  float _rotation = 0;
  std::vector<std::unique_ptr<Object>> _children;
  std::vector<std::unique_ptr<Component>> _components;
};

}  // namespace engine
