#include "engine/scene/object.h"

#include <utility>

#include "base/log.h"
#include "engine/scene/world.h"

namespace engine {

void Object::Destroy() { World::Current().DestroyLater(*this); }

void Object::KeepAcrossScenes() {
  if (Object& kept = World::Current().Kept(); _parent != &kept) SetParent(kept);
}

bool Object::ActiveInHierarchy() const {
  return _active && !_building && (!_parent || _parent->ActiveInHierarchy());
}

void Object::SetActive(bool active) {
  const bool wasActive = ActiveInHierarchy();
  _active = active;
  Reconcile(wasActive);
}

void Object::SetParent(Object& parent) {
  if (parent.IsWithin(*this)) throw std::logic_error(_name + " cannot be put inside itself");
  const bool wasActive = ActiveInHierarchy();
  std::unique_ptr<Object> self = Detach();
  _parent = &parent;
  parent._children.push_back(std::move(self));
  Reconcile(wasActive);
}

void Object::SetAsLastSibling() {
  if (_parent && _parent->_children.back().get() != this) SetParent(*_parent);
}

Object& Object::AddChild(std::string name, const Template& content) {
  Object& child = *_children.emplace_back(new Object(std::move(name), this));
  if (!content) return child;
  child._building = true;
  try {
    content(child);
  } catch (...) {
    child.Destroy();
    throw;
  }
  child._building = false;
  child.Reconcile(/*wasActive=*/false);
  return child;
}

Object* Object::FindChild(std::string_view name) const {
  for (const auto& child : _children) {
    if (child->_name == name) return child.get();
    if (Object* found = child->FindChild(name)) return found;
  }
  return nullptr;
}

bool Object::IsWithin(const Object& ancestor) const {
  return this == &ancestor || (_parent && _parent->IsWithin(ancestor));
}

Component& Object::Attach(std::unique_ptr<Component> component) {
  Component& attached = *_components.emplace_back(std::move(component));
  attached._owner = this;
  attached.OnAttach();
  attached.Reconcile();
  return attached;
}

std::unique_ptr<Object> Object::Detach() {
  auto& siblings = base::Require(_parent, "The object's parent")._children;
  const auto place = std::ranges::find(siblings, this, &std::unique_ptr<Object>::get);
  std::unique_ptr<Object> self = std::move(*place);
  siblings.erase(place);
  _parent = nullptr;
  return self;
}

void Object::Reconcile(bool wasActive) {
  if (ActiveInHierarchy() == wasActive) return;
  // A list, because the callbacks may rearrange the tree.
  for (const auto& component : FindAllInChildren<Component>(/*includeInactive=*/wasActive)) {
    if (!component->_owner->ActiveInHierarchy()) component->StopAllRoutines();
    component->Reconcile();
  }
}

void Object::SetAnchors(Vec2 min, Vec2 max) {
  _anchorMin = min;
  _anchorMax = max;
}

Vec2 Object::AnchorPoint(const Rect& parentRect) const {
  return parentRect.At(_anchorMin + (_anchorMax - _anchorMin) * kPivot);
}

Rect Object::LocalRect(const Rect& parentRect) const {
  const Vec2 size = parentRect.Size() * (_anchorMax - _anchorMin) + _sizeDelta;
  return {-size * kPivot, size - size * kPivot};
}

Transform Object::ToParent(const Rect& parentRect) const {
  return Transform::Of(AnchorPoint(parentRect) + _position, _scale, _rotation);
}

namespace {

// The object's way into the world and its rectangle, worked out from the root down, so that each
// rectangle on the way is worked out once.
std::pair<Transform, Rect> Placement(const Object& object) {
  if (const Object* parent = object.Parent()) {
    const auto [toWorld, rect] = Placement(*parent);
    return {toWorld * object.ToParent(rect), object.LocalRect(rect)};
  }
  return {object.ToParent({}), object.LocalRect(Rect{})};
}

}  // namespace

Transform Object::ToWorld() const { return Placement(*this).first; }

void Object::SetWorldPosition(Vec2 position) {
  SetLocalPosition(_parent ? _parent->ToWorld().Inverse().Point(position) : position);
}

}  // namespace engine
