// The objects of the running game: making and finding them, and changing scenes. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/object.h"

namespace engine {

// A change of scene that is under way. Copies share it.
class SceneLoad {
 public:
  // Where the progress rests while the activation is held.
  static constexpr float kReady = 0.9F;

  float Progress() const { return _state->progress; }
  void SetAllowActivation(bool allow) { _state->allowActivation = allow; }

 private:
  friend class Scene;
  friend class Engine;

  struct State {
    std::string name;
    bool allowActivation;
    float progress = 0;
  };

  // Called at the start of each frame, where no component of the old scene is running.
  static void Advance();

  std::shared_ptr<State> _state;
};

class Scene {
 public:
  // The template fills the scene's top object.
  static void Register(std::string name, Template content);
  // The scene is ready in the next frame. In the first frame after that in which it may be
  // activated, the old scene is destroyed and the new one built. Throws for an unknown name.
  static SceneLoad Load(std::string name, bool allowActivation = true);
  static const std::string& ActiveName();
  // Its place in the order in which the scenes were registered; -1 before the first is loaded.
  static int ActiveIndex();

  // A new object at the top level of the active scene.
  static Object& Create(std::string name, const Template& content = {});

  // Above the active scene and, after it, the kept objects.
  static Object& Root();

  // These look at active objects only.
  template <class T>
  static T* Find() {
    return Root().FindInChildren<T>();
  }
  template <class T>
  static std::vector<Handle<T>> FindAll() {
    return Root().FindAllInChildren<T>();
  }
};

}  // namespace engine
