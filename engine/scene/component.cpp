/*
 * Derives a component's state from its flags and its object's activity, and runs the callbacks
 * that each change calls for.
 */
#include "engine/scene/component.h"

#include <utility>

#include "base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace engine {

Object& Component::Owner() const { return base::Require(_owner, "The component's object"); }

void Component::SetEnabled(bool enabled) {
  // Before it is attached, only the flag changes.
  if (std::exchange(_enabled, enabled) != enabled && _owner) Reconcile();
}

void Component::Destroy() { World::Current().DestroyLater(*this); }

void Component::Reconcile() {
  if (!_created && !_destroying && _owner->ActiveInHierarchy()) {
    // Set before the callback, so that a nested Reconcile() cannot create twice.
    _created = true;
    base::LogFailure([this] { OnCreate(); });
  }
  const bool live = _created && _enabled && !_destroying && _owner->ActiveInHierarchy();
  if (std::exchange(_live, live) == live) return;
  if (live) World::Current().List(*this);
  base::LogFailure([&] { live ? OnEnable() : OnDisable(); });
}

void Component::BeginDestruction() {
  if (std::exchange(_destroying, true)) return;
  // `_destroying` now forces `live` to false, so OnDisable() precedes OnDestroy().
  Reconcile();
  if (_created) base::LogFailure([this] { OnDestroy(); });
}

}  // namespace engine
