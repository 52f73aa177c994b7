// Values that move over game time, and the curves that they move along. Main thread.
#pragma once

#include <functional>

#include "engine/scene/object.h"

namespace engine {

// OutBack overshoots and settles.
enum class Ease { Linear, In, Out, InOut, OutBack };

// From 0 to 1 as `share` goes from 0 to 1; `share` is clamped.
float Eased(Ease ease, float share);

// Calls `step` with the eased share now and in every frame, at last with 1.
Routine Tween(float seconds, Ease ease, std::function<void(float)> step);

// Moves the object's local position in a straight line; ends early when the object is gone. Gives
// the time by which the last frame overran the move: as the next move's `headStart`, it keeps a
// chain of short moves at its speed.
base::Task<float> MoveTo(Handle<Object> object, Vec2 target, float seconds, float headStart = 0);

}  // namespace engine
