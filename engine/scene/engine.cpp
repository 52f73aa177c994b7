#include "engine/scene/engine.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/input/input.h"
#include "engine/scene/game_time.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "engine/storage/settings.h"

namespace engine {

namespace {

// A level's pictures, decoded on the workers, are several megabytes each and come and go with
// every level. Left to itself, glibc raises the size from which it maps a block of its own to that
// of the largest one freed, so the next pictures are carved out of the heaps of whichever threads
// decoded them, and those pages stay resident after they are freed. A fixed threshold keeps large
// blocks mapped apart, and gives them back to the system when they are freed.
void ReturnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
  constexpr int kLargeBlock = 256 * 1024;
  mallopt(M_MMAP_THRESHOLD, kLargeBlock);
#endif
}

}  // namespace

Engine::Engine(base::Runtime& runtime, Host host) : _runtime(runtime), _lastFrame(base::Now()) {
  ReturnLargeBlocksWhenFreed();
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
