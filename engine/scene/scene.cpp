/*
 * Keeps the registered templates and at most one load under way, and changes the scene between
 * frames. Load() only notes the request; one call of Advance() makes it ready, and a later one
 * hands its template to the World, which holds the objects themselves.
 */
#include "engine/scene/scene.h"

#include <algorithm>
#include <map>
#include <optional>

#include "base/runtime.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

struct Scenes {
  std::map<std::string, Template> registered;
  std::vector<std::string> order;
  std::optional<SceneLoad> loading;
};

}  // namespace

void SceneLoad::Advance() {
  Scenes& scenes = base::Slot<Scenes>();
  if (!scenes.loading) return;
  const std::shared_ptr<State> load = scenes.loading->_state;
  if (load->progress < kReady) {
    load->progress = kReady;
  } else if (load->allowActivation) {
    // Cleared before the new scene is built, because its template may call Load() itself, and that
    // request must survive.
    scenes.loading.reset();
    load->progress = 1;
    World::Current().ReplaceScene(load->name, scenes.registered.at(load->name));
  }
}

void Scene::Register(std::string name, Template content) {
  Scenes& scenes = base::Slot<Scenes>();
  // Registering a name again replaces its template but keeps its index.
  if (scenes.registered.insert_or_assign(name, std::move(content)).second) {
    scenes.order.push_back(std::move(name));
  }
}

SceneLoad Scene::Load(std::string name, bool allowActivation) {
  Scenes& scenes = base::Slot<Scenes>();
  if (!scenes.registered.contains(name)) base::ThrowAbsent("The scene " + name);
  SceneLoad load;
  load._state = std::make_shared<SceneLoad::State>(std::move(name), allowActivation);
  // Takes the place of a load still waiting, whose progress then stays where it was.
  scenes.loading = load;
  return load;
}

const std::string& Scene::ActiveName() { return World::Current().ActiveScene().Name(); }

int Scene::ActiveIndex() {
  const auto& order = base::Slot<Scenes>().order;
  const auto found = std::ranges::find(order, ActiveName());
  return found == order.end() ? -1 : static_cast<int>(found - order.begin());
}

Object& Scene::Create(std::string name, const Template& content) {
  return World::Current().ActiveScene().AddChild(std::move(name), content);
}

Object& Scene::Root() { return World::Current().Root(); }

}  // namespace engine
