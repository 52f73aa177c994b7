/*
 * Keeps a scroll position and gives views to the rows that it brings into sight. ReloadData()
 * turns the source's row sizes into edges, on which all later placing rests. Touches and the wheel
 * set the position, the speed or a target. OnUpdate() then measures the finger's speed or lets the
 * list coast, and PlaceRows() moves views between the shown and the spare.
 */
#include "engine/ui/list_scroller.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_time.h"
#include "engine/ui/node.h"

namespace engine {
namespace {

constexpr float kWheelStep = 260;
constexpr float kMostStretch = 240;
// Rates of decay, per second.
constexpr float kFriction = 2.6F;
constexpr float kSpring = 16;
constexpr float kVelocityMemory = 24;
// Below this speed the list rests, and above the next a press only stops it.
constexpr float kRestingSpeed = 20;
constexpr float kFlyingSpeed = 400;

// The distance left shrinks by a factor that depends on the time passed, so the pace is the same
// at any frame rate. The snap within half a unit lets the value arrive, which the wheel's end
// relies on.
float Approach(float from, float to, float rate, float seconds) {
  const float next = Lerp(to, from, std::exp(-rate * seconds));
  return std::abs(next - to) < 0.5F ? to : next;
}

}  // namespace

void ListScroller::OnAttach() {
  Touchable::OnAttach();
  _content = Node("Rows").Top(0, 0).BuildUnder(Owner());
}

void ListScroller::ReloadData(float normalizedPosition) {
  for (auto& [row, view] : std::exchange(_shown, {})) _spare.push_back(std::move(view));
  // Last in, first out: the views go back to the places that they had.
  std::ranges::reverse(_spare);
  _edges.assign(1, padding);
  const int count = _source ? _source->GetNumberOfCells(*this) : 0;
  for (int row = 0; row < count; ++row) {
    // There is one edge more than there are rows: padding 10 and rows of 100 and 50 give 10, 110,
    // 160.
    _edges.push_back(_edges.back() + _source->GetCellViewSize(*this, row));
  }
  SetScrollPosition(normalizedPosition * ScrollSize());
}

Object& ListScroller::GetCellView(const Template& row) {
  if (_spare.empty()) return _content->AddChild("Row", row);
  Object& view = *_spare.back();
  _spare.pop_back();
  view.SetActive(true);
  return view;
}

float ListScroller::ScrollSize() const {
  return std::max(0.0F, _edges.back() + padding - Owner().Size().y);
}

void ListScroller::SetScrollPosition(float position) {
  // Both positions are set, so that a jump under a holding finger is not taken for speed.
  _position = _lastPosition = Clamped(position);
  _velocity = 0;
  _wheelTarget.reset();
  PlaceRows();
}

float ListScroller::NormalizedScrollPosition() const {
  return ScrollSize() > 0 ? Clamped(_position) / ScrollSize() : 0;
}

float ListScroller::Clamped(float position) const {
  return std::clamp(position, 0.0F, ScrollSize());
}

void ListScroller::OnPress(const Pointer&) {
  _velocity = 0;
  _wheelTarget.reset();
}

bool ListScroller::OnDragBegin(const Pointer& pointer) {
  if (_grip) return false;
  OnPress(pointer);
  // At position 100 with the finger at height 30 the grip is 70, so a finger raised to 50 asks for
  // position 120.
  _grip = _position - ScreenToLocal(Owner(), pointer.position).y;
  return true;
}

void ListScroller::OnDrag(const Pointer& pointer) {
  const float wanted = _grip.value_or(0) + ScreenToLocal(Owner(), pointer.position).y;
  const float beyond = wanted - Clamped(wanted);
  // Past an end the list gives way ever less and never reaches the full stretch: 480 beyond shows
  // as 120.
  _position = Clamped(wanted) + beyond * kMostStretch / (std::abs(beyond) + 2 * kMostStretch);
}

void ListScroller::OnDragEnd() { _grip.reset(); }

bool ListScroller::OnWheel(Vec2, float turns) {
  _velocity = 0;
  // Builds on a target not yet reached, so that quick turns add up.
  _wheelTarget = Clamped(_wheelTarget.value_or(_position) - turns * kWheelStep);
  return true;
}

void ListScroller::OnUpdate() {
  const float seconds = Time::UnscaledDeltaTime();
  if (seconds <= 0) return;
  if (_grip) {
    const float speed = (_position - _lastPosition) / seconds;
    // Smoothed over several frames, so that one uneven frame does not decide the speed at release.
    _velocity = Approach(_velocity, speed, kVelocityMemory, seconds);
  } else {
    Coast(seconds);
  }
  _lastPosition = _position;
  sealed = !_grip && std::abs(_velocity) > kFlyingSpeed;
}

void ListScroller::Coast(float seconds) {
  if (_wheelTarget) {
    _position = Approach(_position, *_wheelTarget, kSpring, seconds);
    if (_position == *_wheelTarget) _wheelTarget.reset();
    return;
  }
  const float inside = Clamped(_position);
  // Past an end the speed dies much faster, so that the pull back towards the end wins.
  _velocity *= std::exp(-(inside == _position ? kFriction : 2 * kSpring) * seconds);
  if (std::abs(_velocity) < kRestingSpeed) _velocity = 0;
  _position = Approach(_position, inside, kSpring, seconds) + _velocity * seconds;
  _position = std::clamp(_position, -kMostStretch, ScrollSize() + kMostStretch);
}

void ListScroller::OnLateUpdate() { PlaceRows(); }

void ListScroller::PlaceRows() {
  const auto rowAt = [this](float position) {
    // With edges 10, 110, 160 a position of 120 falls in row 1, and one above the first edge gives
    // -1, hence the clamps below.
    return static_cast<int>(std::ranges::upper_bound(_edges, position) - _edges.begin()) - 1;
  };
  const int first = std::max(0, rowAt(_position));
  // Without rows this is -1, so the loop does not run and the source is not asked.
  const int last =
      std::min(static_cast<int>(_edges.size()) - 2, rowAt(_position + Owner().Size().y));

  // Comes before the loop, so that rows leaving sight supply the views for those coming in.
  std::erase_if(_shown, [&](const auto& shown) {
    const bool gone = shown.first < first || shown.first > last;
    if (gone) _spare.push_back(shown.second);
    return gone;
  });
  for (int row = first; row <= last; ++row) {
    if (_shown.contains(row)) continue;
    Object& view = _source->GetCellView(*this, row, row);
    Node("Row").Top(_edges[row], _edges[row + 1] - _edges[row]).ApplyTo(view);
    _shown.emplace(row, view);
  }
  // Hidden only now, so that a view reused in this pass is not switched off and on.
  for (const auto& view : _spare) view->SetActive(false);
  _content->SetPosition({0, _position});
}

}  // namespace engine
