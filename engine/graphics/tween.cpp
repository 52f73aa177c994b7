/*
 * Both coroutines step before their first wait, so a value moves in the frame that starts it; each
 * frame's delta is added after the wait.
 */
#include "engine/graphics/tween.h"

#include <algorithm>

#include "base/waits.h"
#include "engine/scene/game_time.h"

namespace engine {

float Eased(Ease ease, float share) {
  // Negated so that NaN, as from 0 / 0, also counts as finished.
  if (!(share < 1)) return 1;
  if (share <= 0) return 0;
  const float rest = 1 - share;
  switch (ease) {
    case Ease::Linear:
      return share;
    case Ease::In:
      return share * share;
    case Ease::Out:
      return 1 - rest * rest * rest;
    case Ease::InOut:
      return share * share * (3 - 2 * share);
    case Ease::OutBack:
      // Passes 1 once `rest` drops below about 0.63: share 0.6 gives 1 - 0.16 * (1.08 - 1.7) =
      // 1.099.
      return 1 - rest * rest * (2.7F * rest - 1.7F);
  }
  return share;
}

Routine Tween(float seconds, Ease ease, std::function<void(float)> step) {
  float time = 0;
  while (time < seconds) {
    step(Eased(ease, time / seconds));
    co_await base::NextFrame();
    time += Time::DeltaTime();
  }
  step(1);
}

base::Task<float> MoveTo(Handle<Object> object, Vec2 target, float seconds, float headStart) {
  if (!object) co_return 0;
  const Vec2 start = object->LocalPosition();
  float time = headStart;
  while (time < seconds) {
    object->SetLocalPosition(Lerp(start, target, time / seconds));
    co_await base::NextFrame();
    // The object can die during the wait.
    if (!object) co_return 0;
    time += Time::DeltaTime();
  }
  object->SetLocalPosition(target);
  co_return time - seconds;
}

}  // namespace engine
