// The tree of all objects and the lists that drive their life cycle: the state behind Scene and
// Engine. For the engine's own use, on the main thread.
#pragma once

#include <memory>
#include <vector>

#include "base/event.h"
#include "engine/scene/object.h"

namespace engine {

class World {
 public:
  World();
  static World& Current();

  Object& Root() { return *_root; }
  Object& ActiveScene() { return *_scene; }
  Object& Kept() { return *_kept; }

  void List(Component& component);
  void DestroyLater(Object& object) { _doomedObjects.emplace_back(object); }
  void DestroyLater(Component& component) { _doomedComponents.emplace_back(component); }

  // The steps of a frame.
  void StartNewComponents();
  void Update();
  void LateUpdate();
  void DestroyDoomed();

  void ReplaceScene(std::string name, const Template& content);
  void NotifyPause(bool paused);
  // Tells every component, then destroys everything.
  void Quit();

  // Raised in every frame once the input is in, before the updates.
  base::Event<> ReadingInput;

 private:
  template <class Call>
  void ForEachListed(const Call& call);
  template <class Call>
  void ForEachCreated(const Call& call);
  static void DestroyNow(Object& object);
  static void DestroyNow(Component& component);

  std::unique_ptr<Object> _root;
  Handle<Object> _scene;
  Handle<Object> _kept;
  // The live components that may still want a per-frame call, in the order of their enabling.
  std::vector<Handle<Component>> _listed;
  std::vector<Handle<Object>> _doomedObjects;
  std::vector<Handle<Component>> _doomedComponents;
};

}  // namespace engine
