/*
 * Owns the root, with the active scene and the kept objects below it, and drives the components
 * through each frame. List() queues a component once, and StartNewComponents(), Update() and
 * LateUpdate() walk that queue in turn. Destruction is only noted by DestroyLater() and carried
 * out by DestroyDoomed(), so callbacks can ask for it during a walk.
 */
#include "engine/scene/world.h"

#include "base/log.h"
#include "base/runtime.h"

namespace engine {

// The root must be declared before the two handles, since their initialisers add children to it.
World::World()
    : _root(new Object("World", nullptr)),
      _scene(_root->AddChild("Scene")),
      _kept(_root->AddChild("Kept")) {}

World& World::Current() { return base::Slot<World>(); }

void World::List(Component& component) {
  if (!std::exchange(component._listed, true)) _listed.emplace_back(component);
}

// By index, because a callback may list more components.
template <class Call>
void World::ForEachListed(const Call& call) {
  for (std::size_t i = 0; i < _listed.size(); ++i) {
    Component* component = _listed[i].Get();
    // Asked right before the call, because an earlier callback in the same walk may have disabled
    // this component.
    if (component && component->_live) base::LogFailure([&] { call(*component); });
  }
}

template <class Call>
void World::ForEachCreated(const Call& call) {
  for (const auto& component : _root->FindAllInChildren<Component>()) {
    if (component->_created) base::LogFailure([&] { call(*component); });
  }
}

void World::StartNewComponents() {
  ForEachListed([](Component& component) {
    // The flag is set before the call, so OnStart() is not repeated even if it throws.
    if (!std::exchange(component._started, true)) component.OnStart();
  });
}

void World::Update() {
  ForEachListed([](Component& component) {
    // The walk also reaches components listed while it runs; those whose OnStart() has not run are
    // passed over.
    if (component._started && component._updates) component.OnUpdate();
  });
}

void World::LateUpdate() {
  ForEachListed([](Component& component) {
    if (component._started && component._lateUpdates) component.OnLateUpdate();
  });
  std::erase_if(_listed, [](const Handle<Component>& component) {
    if (!component) return true;
    component->_listed = component->_live && (component->_updates || component->_lateUpdates);
    return !component->_listed;
  });
}

void World::DestroyDoomed() {
  // Callbacks may doom more. Each list is swapped for an empty one before its walk, so additions
  // do not disturb it, and the loop goes on until both stay empty. A handle already emptied, as
  // for a child destroyed with its parent, is skipped.
  while (!_doomedObjects.empty() || !_doomedComponents.empty()) {
    for (const auto& component : std::exchange(_doomedComponents, {})) {
      if (component) DestroyNow(*component);
    }
    for (const auto& object : std::exchange(_doomedObjects, {})) {
      if (object) DestroyNow(*object);
    }
  }
}

// Every callback runs while the whole subtree is still there, and no destructor runs before all
// the handles into it read as empty.
void World::DestroyNow(Object& object) {
  for (const auto& component : object.FindAllInChildren<Component>(true)) {
    component->BeginDestruction();
  }
  // Listed anew, because the callbacks above may have added or moved components.
  const auto components = object.FindAllInChildren<Component>(true);
  for (const auto& component : components) component->StopAllRoutines();
  for (const auto& component : components) component->EndLifetime();
  const auto endLifetimes = [](const auto& recurse, Object& doomed) -> void {
    doomed.EndLifetime();
    for (const auto& child : doomed._children) recurse(recurse, *child);
  };
  endLifetimes(endLifetimes, object);
  // The returned owner is dropped here, which frees the whole subtree.
  object.Detach();
}

void World::DestroyNow(Component& component) {
  component.BeginDestruction();
  component.StopAllRoutines();
  component.EndLifetime();
  std::erase_if(component._owner->_components,
                [&](const auto& held) { return held.get() == &component; });
}

void World::ReplaceScene(std::string name, const Template& content) {
  DestroyNow(*_scene);
  _root->AddChild(std::move(name), [&](Object& scene) {
    // Set before the content runs, so that Scene::Create() inside it adds to the new scene. The
    // kept objects then move to the end, in front of it.
    _scene = scene;
    _kept->SetAsLastSibling();
    if (content) base::LogFailure([&] { content(scene); });
  });
}

void World::NotifyPause(bool paused) {
  ForEachCreated([&](Component& component) { component.OnApplicationPause(paused); });
}

void World::Quit() {
  ForEachCreated([](Component& component) { component.OnApplicationQuit(); });
  for (Object* top : {_scene.Get(), _kept.Get()}) {
    for (const auto& child : top->_children) DestroyLater(*child);
    for (const auto& component : top->_components) DestroyLater(*component);
  }
  DestroyDoomed();
}

}  // namespace engine
