// The frame loop, which is the same with a window and without one. It lives inside a runtime, on
// the main thread, and its end is the app's quit.
#pragma once

#include "base/runtime.h"
#include "engine/scene/application.h"

namespace engine {

class Engine {
 public:
  Engine(base::Runtime& runtime, Host host);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  // Raises the quit event, destroys the scene and saves the settings.
  ~Engine();

  // In order: a change of scene, timers and posted work, input, starts, updates, routines, late
  // updates, destruction. While paused, only timers and posted work.
  void Frame();

  bool IsPaused() const { return _paused; }
  void SetPaused(bool paused);

 private:
  base::Runtime& _runtime;
  base::Duration _lastFrame;
  bool _paused = false;
};

}  // namespace engine
