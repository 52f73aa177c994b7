/*
 * Keeps one clock per frame: BeginFrame() caps and scales the elapsed time, and everything else
 * reads the result, so all code in a frame sees the same time.
 */
#include "engine/scene/game_time.h"

#include <algorithm>

#include "base/waits.h"

namespace engine {
namespace {

// After a stall the game goes on from where it was, rather than jumping ahead.
constexpr base::Duration kLongestFrame = std::chrono::milliseconds(333);

struct Times {
  float scale = 1;
  base::Duration now{};
  base::Duration delta{};
  base::Duration unscaledDelta{};
};

Times& State() { return base::Slot<Times>(); }

}  // namespace

float Time::DeltaTime() { return static_cast<float>(base::ToSeconds(State().delta)); }
float Time::UnscaledDeltaTime() {
  return static_cast<float>(base::ToSeconds(State().unscaledDelta));
}
base::Duration Time::Now() { return State().now; }
float Time::Scale() { return State().scale; }
// Negative scales become 0, so game time never runs backwards.
void Time::SetScale(float scale) { State().scale = std::max(scale, 0.0F); }

void Time::BeginFrame(base::Duration elapsed) {
  Times& times = State();
  times.unscaledDelta = std::min(elapsed, kLongestFrame);
  // A stall of 2 s at scale 0.5 gives 333 ms unscaled and 166.5 ms of game time.
  times.delta = base::Seconds(base::ToSeconds(times.unscaledDelta) * times.scale);
  times.now += times.delta;
}

base::Routine GameTime(base::Duration delay) {
  const base::Duration end = Time::Now() + delay;
  // Tested after the wait, so a zero delay still takes one frame.
  do {
    co_await base::NextFrame();
  } while (Time::Now() < end);
}

}  // namespace engine
