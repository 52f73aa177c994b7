#include "engine/scene/engine.h"

#include "engine/input/input.h"
#include "engine/scene/game_time.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "engine/storage/settings.h"

namespace engine {

Engine::Engine(base::Runtime& runtime, Host host) : _runtime(runtime), _lastFrame(base::Now()) {
  Settings::Open(host.dataPath / "settings.db");
  Application::Open(std::move(host));
  World::Current();
}

Engine::~Engine() {
  Announce(Application::Quitting());
  World::Current().Quit();
  Settings::Save();
}

void Engine::Frame() {
  const base::Duration now = base::Now();
  const base::Duration elapsed = now - std::exchange(_lastFrame, now);
  if (_paused) return _runtime.Pump();

  World& world = World::Current();
  Time::BeginFrame(elapsed);
  SceneLoad::Advance();
  world.StartNewComponents();
  _runtime.Pump();
  Input::BeginFrame();
  Announce(world.ReadingInput);
  world.StartNewComponents();
  world.Update();
  _runtime.ResumeFrameWaiters();
  world.StartNewComponents();
  world.LateUpdate();
  world.DestroyDoomed();
}

void Engine::SetPaused(bool paused) {
  if (std::exchange(_paused, paused) == paused) return;
  World::Current().NotifyPause(paused);
  if (paused) Settings::Save();
}

}  // namespace engine
