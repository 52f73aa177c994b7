#include "engine/scene/scene.h"

#include <map>
#include <optional>

#include "base/runtime.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

struct Scenes {
  std::map<std::string, Template> registered;
  std::optional<SceneLoad> loading;
};

Object* FindActive(const Object& parent, std::string_view name) {
  for (const auto& child : parent.Children()) {
    if (!child->ActiveSelf()) continue;
    if (child->Name() == name) return child.get();
    if (Object* found = FindActive(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace

void SceneLoad::Advance() {
  Scenes& scenes = base::Slot<Scenes>();
  if (!scenes.loading) return;
  const std::shared_ptr<State> load = scenes.loading->_state;
  if (load->progress < kReady) {
    load->progress = kReady;
  } else if (load->allowActivation) {
    scenes.loading.reset();
    load->progress = 1;
    World::Current().ReplaceScene(load->name, scenes.registered.at(load->name));
  }
}

void Scene::Register(std::string name, Template content) {
  base::Slot<Scenes>().registered[std::move(name)] = std::move(content);
}

SceneLoad Scene::Load(std::string name, bool allowActivation) {
  Scenes& scenes = base::Slot<Scenes>();
  if (!scenes.registered.contains(name)) base::ThrowAbsent("The scene " + name);
  SceneLoad load;
  load._state = std::make_shared<SceneLoad::State>(std::move(name), allowActivation);
  scenes.loading = load;
  return load;
}

const std::string& Scene::ActiveName() { return World::Current().ActiveScene().Name(); }

Object& Scene::Create(std::string name, const Template& content) {
  return World::Current().ActiveScene().AddChild(std::move(name), content);
}

Object& Scene::Root() { return World::Current().Root(); }

Object* Scene::FindObject(std::string_view name) { return FindActive(Root(), name); }

}  // namespace engine
