/*
 * Keeps the tree of objects, the activity that runs down it and the layout. A parent owns its
 * children, and _parent only points back. SetActive() and SetParent() read ActiveInHierarchy()
 * first, make the change, count it in treeChanges and pass the old answer to Reconcile(), which
 * tells the components below if the answer is now another. World places are not remembered but
 * worked out from the root at each call.
 */
#include "engine/scene/object.h"

#include <utility>

#include "base/log.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

// Counts the changes of activity and of place in the tree, which make every remembered
// ActiveInHierarchy() stale. Each thread that runs a world has its own.
thread_local std::uint64_t treeChanges = 1;

}  // namespace

void Object::Destroy() { World::Current().DestroyLater(*this); }

void Object::KeepAcrossScenes() {
  if (Object& kept = World::Current().Kept(); _parent != &kept) SetParent(kept);
}

bool Object::ActiveInHierarchy() const {
  if (_activeKnownAt != treeChanges) {
    // An object still being built counts as inactive, and so does everything below it. The count
    // starts at 1 and _activeKnownAt at 0, so a new object works this out at its first call.
    _activeInHierarchy = _active && !_building && (!_parent || _parent->ActiveInHierarchy());
    _activeKnownAt = treeChanges;
  }
  return _activeInHierarchy;
}

void Object::SetActive(bool active) {
  const bool wasActive = ActiveInHierarchy();
  _active = active;
  ++treeChanges;
  Reconcile(wasActive);
}

void Object::SetParent(Object& parent) {
  // Without this the object would end up owning itself through its descendant, cut off from the
  // root.
  if (parent.IsWithin(*this)) throw std::logic_error(_name + " cannot be put inside itself");
  const bool wasActive = ActiveInHierarchy();
  std::unique_ptr<Object> self = Detach();
  _parent = &parent;
  ++treeChanges;
  parent._children.push_back(std::move(self));
  Reconcile(wasActive);
}

void Object::SetAsLastSibling() {
  if (_parent && _parent->_children.back().get() != this) SetParent(*_parent);
}

Object& Object::AddChild(std::string name, const Template& content) {
  // Most objects that have children have a few.
  if (_children.empty()) _children.reserve(4);
  Object& child = *_children.emplace_back(new Object(std::move(name), this));
  if (!content) return child;
  child._building = true;
  try {
    content(child);
  } catch (...) {
    // _building stays set, so the half-built child is inactive until it is removed.
    child.Destroy();
    throw;
  }
  child._building = false;
  // The remembered answer depends on _building, so its end must be counted before Reconcile() asks
  // again.
  ++treeChanges;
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
  // Most objects have one to three.
  if (_components.empty()) _components.reserve(4);
  Component& attached = *_components.emplace_back(std::move(component));
  attached._owner = this;
  attached.OnAttach();
  attached.Reconcile();
  return attached;
}

std::unique_ptr<Object> Object::Detach() {
  auto& siblings = base::Require(_parent, "The object's parent")._children;
  const auto place = std::ranges::find(siblings, this, &std::unique_ptr<Object>::get);
  // Moved out first, because erasing a filled place would destroy the object.
  std::unique_ptr<Object> self = std::move(*place);
  siblings.erase(place);
  _parent = nullptr;
  ++treeChanges;
  return self;
}

// After a switch off the object itself is inactive, so a walk of active objects would stop at once
// and tell nobody. After a switch on, branches that are switched off themselves can be skipped.
void Object::Reconcile(bool wasActive) {
  if (ActiveInHierarchy() == wasActive) return;
  // A list, because the callbacks may rearrange the tree.
  for (const auto& component : FindAllInChildren<Component>(/*includeInactive=*/wasActive)) {
    if (!component->_owner->ActiveInHierarchy()) component->StopAllRoutines();
    component->Reconcile();
  }
}

std::size_t Object::CountComponents(bool includeInactive) const {
  if (!_active && !includeInactive) return 0;
  std::size_t count = _components.size();
  for (const auto& child : _children) count += child->CountComponents(includeInactive);
  return count;
}

void Object::SetAnchors(Vec2 min, Vec2 max) {
  _anchorMin = min;
  _anchorMax = max;
}

Vec2 Object::AnchorPoint(const Rect& parentRect) const {
  return parentRect.At(_anchorMin + (_anchorMax - _anchorMin) * kPivot);
}

Rect Object::LocalRect(const Rect& parentRect) const {
  // With anchors at 0.25 and 0.75 of a parent 800 wide and a size delta of 20, the width is 800 *
  // 0.5 + 20 = 420, from -210 to 210.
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
