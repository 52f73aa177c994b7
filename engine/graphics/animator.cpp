/*
 * Moves a clock through the tracks and writes each track's value at that moment into one property
 * of its target. Each update runs in a fixed order: the time advances, the pose is applied, then
 * the events that were passed are raised, so an action finds the object already posed.
 */
#include "engine/graphics/animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/graphics/drawable.h"
#include "engine/scene/game_time.h"

namespace engine {
namespace {

constexpr float kForever = std::numeric_limits<float>::infinity();

float LengthOf(const Animation& animation) {
  float length = 0;
  for (const Track& track : animation.tracks) {
    if (!track.keys.empty()) length = std::max(length, track.keys.back().time);
  }
  for (const AnimationEvent& event : animation.events) length = std::max(length, event.time);
  return length;
}

// Needs at least one key, sorted by time; outside the keys the nearest value holds. With keys 0 at
// 0 s and 1 at 0.3 s, time 0.15 is half the way, eased by the later key. Of two keys at one time
// the second wins, and the division is never by zero.
float ValueAt(const std::vector<Keyframe>& keys, float time) {
  const auto to = std::ranges::upper_bound(keys, time, {}, &Keyframe::time);
  if (to == keys.begin()) return to->value;
  const Keyframe& from = *(to - 1);
  if (to == keys.end()) return from.value;
  return Lerp(from.value, to->value, Eased(to->ease, (time - from.time) / (to->time - from.time)));
}

void Apply(Object& object, Property property, float value) {
  switch (property) {
    case Property::X:
      return object.SetPosition({value, object.Position().y});
    case Property::Y:
      return object.SetPosition({object.Position().x, value});
    case Property::Scale:
      return object.SetScale(value);
    case Property::Rotation:
      return object.SetRotation(value);
    case Property::Alpha:
      if (!object.Find<Opacity>()) object.Add<Opacity>();
      return object.Get<Opacity>().SetAlpha(value);
  }
}

}  // namespace

// The length is read from the member, as the parameter has been moved from by then.
Animator::Animator(Animation animation)
    : _animation(std::move(animation)), _length(LengthOf(_animation)) {}

void Animator::Play(float normalizedTime) {
  _time = normalizedTime * _length;
  _playing = true;
  Pose();
}

void Animator::OnUpdate() {
  if (!_playing) return;
  const float from = _time;
  const float to = from + (_animation.realTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
  const bool ended = to >= _length;
  // Without the check of the length, an empty looping animation would take fmod by zero. With
  // length 2, a step from 1.9 to 2.2 wraps to 0.2 and raises events from 1.9 to the end, then from
  // 0 to 0.2.
  _playing = !ended || (_animation.loops && _length > 0);
  _time = _playing ? std::fmod(to, _length) : _length;
  Pose();
  RaiseEvents(from, ended ? kForever : to);
  if (ended && _playing) RaiseEvents(0, _time);
}

void Animator::Pose() {
  for (const Track& track : _animation.tracks) {
    Object* target = track.target.empty() ? &Owner() : Owner().FindChild(track.target);
    if (target && !track.keys.empty()) Apply(*target, track.property, ValueAt(track.keys, _time));
  }
}

void Animator::RaiseEvents(float from, float to) {
  for (const AnimationEvent& event : _animation.events) {
    // Half open, so an event right at the end of one step is raised by the next step and not
    // twice.
    if (event.time >= from && event.time < to) event.action(Owner());
  }
}

}  // namespace engine
