/*
 * Collects input as it is reported and hands it to the game one frame at a time. Reports only
 * queue up; BeginFrame() then runs them in order through State::Apply(), which keeps the list of
 * held fingers and drops events that do not fit it. The acted pinch advances after that, once a
 * frame, and only while no real finger is down. Touches() shows its two fingers under the same
 * condition.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "base/runtime.h"

namespace engine {
namespace {

using Kind = InputEvent::Kind;

// Two imagined fingers. When they run out of reach they lift for a frame and start over.
class ActedPinch {
 public:
  void Add(Vec2 centre, float spread) {
    // The centre is fixed while the fingers show, so a pinch under way does not jump sideways.
    if (!_gap) _centre = centre;
    // A change of direction discards what is still pending instead of working it off first.
    if (spread * _left < 0) _left = 0;
    _left = std::clamp(_left + spread, -kMostPending, kMostPending);
  }

  void Stop() { *this = {}; }

  void Step() {
    constexpr float kWidest = 2 * Input::kPinchReach;
    if (_left == 0) {
      _gap.reset();
    } else if (!_gap) {
      // The first frame only places the fingers and uses up none of `_left`. A spread of 70 shows
      // gaps of 6, 36, 66 and 76, then lifts.
      _gap = _left > 0 ? kNarrowest : kWidest;
    } else {
      const float wanted = std::clamp(_left, -kStep, kStep);
      const float step = std::clamp(wanted, kNarrowest - *_gap, kWidest - *_gap);
      _left -= step;
      // A step of 0 means the gap is at its limit with movement still pending: the fingers lift,
      // and the next Step() starts again from the opposite end.
      _gap = step == 0 ? std::nullopt : std::optional(*_gap + step);
    }
  }

  std::vector<Touch> Touches() const {
    if (!_gap) return {};
    const Vec2 half{*_gap / 2, 0};
    return {{0, _centre - half}, {1, _centre + half}};
  }

 private:
  static constexpr float kNarrowest = 6;
  static constexpr float kStep = 30;
  static constexpr float kMostPending = 900;

  Vec2 _centre;
  float _left = 0;
  std::optional<float> _gap;
};

struct State {
  // Whether the event concerns the fingers that are down.
  bool Apply(const InputEvent& event) {
    const auto down = std::ranges::find(touches, event.touch.finger, &Touch::finger);
    const bool isDown = down != touches.end();
    switch (event.kind) {
      case Kind::Press:
        // A second press of a held finger is dropped, and its first position stays.
        if (!isDown) touches.push_back(event.touch);
        return !isDown;
      case Kind::Move:
        if (isDown) *down = event.touch;
        return isDown;
      case Kind::Release:
        if (isDown) touches.erase(down);
        return isDown;
      case Kind::Cancel:
        touches.clear();
        return true;
      default:
        return true;
    }
  }

  std::vector<InputEvent> reported;
  std::vector<InputEvent> events;
  std::vector<Touch> touches;
  ActedPinch pinch;
};

void Report(InputEvent event) { base::Slot<State>().reported.push_back(std::move(event)); }

}  // namespace

void Input::Press(int finger, Vec2 position) { Report({Kind::Press, {finger, position}}); }
void Input::Move(int finger, Vec2 position) { Report({Kind::Move, {finger, position}}); }
void Input::Release(int finger, Vec2 position) { Report({Kind::Release, {finger, position}}); }
void Input::CancelAll() { Report({Kind::Cancel}); }
void Input::Wheel(Vec2 position, float turns) { Report({Kind::Wheel, {0, position}, turns}); }
void Input::Type(std::string_view text) { Report({.kind = Kind::Type, .text = std::string(text)}); }
void Input::Erase() { Report({Kind::Erase}); }

void Input::Pinch(Vec2 centre, float spread) {
  // A NaN would stay in `_left`, which would then never equal 0 to end the pinch.
  if (std::isfinite(spread)) base::Slot<State>().pinch.Add(centre, spread);
}

std::vector<Touch> Input::Touches() {
  const State& state = base::Slot<State>();
  return state.touches.empty() ? state.pinch.Touches() : state.touches;
}

std::span<const InputEvent> Input::Events() { return base::Slot<State>().events; }

void Input::BeginFrame() {
  State& state = base::Slot<State>();
  state.events.clear();
  for (InputEvent& event : std::exchange(state.reported, {})) {
    if (state.Apply(event)) state.events.push_back(std::move(event));
  }
  if (state.touches.empty()) {
    state.pinch.Step();
  } else {
    state.pinch.Stop();
  }
}

}  // namespace engine
