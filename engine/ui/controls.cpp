/*
 * Turns clicks, drags and typing into the values that the controls hold. Setters keep a value in
 * its range and raise Displayed for the look, while ValueChanged, where a control has it, is
 * raised only when the value differs from before.
 */
#include "engine/ui/controls.h"

#include <algorithm>
#include <utility>

#include "engine/scene/game_time.h"

namespace engine {

void Toggle::SetOn(bool on) {
  if (std::exchange(_on, on) != on) ValueChanged.Raise(on);
}

void Toggle::OnCreate() {
  Clicked += {this, [this] { SetOn(!_on); }};
  Displayed.Raise(_shown);
}

void Toggle::OnUpdate() {
  constexpr float kGlideSeconds = 0.12F;
  const float step = Time::UnscaledDeltaTime() / kGlideSeconds;
  // The clamp ends the glide at exactly 0 or 1, after which nothing more is raised.
  const float shown = std::clamp(_shown + (_on ? step : -step), 0.0F, 1.0F);
  if (std::exchange(_shown, shown) != shown) Displayed.Raise(shown);
}

void Slider::SetRange(float min, float max) {
  _min = min;
  _max = std::max(min, max);
  // Fits the held value to the new range: 0.8 becomes 0.5 under a maximum of 0.5, and ValueChanged
  // tells of it.
  SetValue(_value);
}

void Slider::SetValue(float value) {
  const float before = _value;
  SetValueWithoutNotify(value);
  if (_value != before) ValueChanged.Raise(_value);
}

void Slider::SetValueWithoutNotify(float value) {
  _value = std::clamp(value, _min, _max);
  Displayed.Raise(_value);
}

void Slider::OnDrag(const Pointer& pointer) {
  const Rect track = Owner().LocalRect();
  if (track.IsEmpty()) return;
  const float along = ScreenToLocal(Owner(), pointer.position).x - track.min.x;
  SetValue(Lerp(_min, _max, along / track.Width()));
}

void ProgressBar::SetValue(float value) {
  value = std::clamp(value, 0.0F, _max);
  if (std::exchange(_value, value) != value) Displayed.Raise(value);
}

void TextField::SetValue(std::string value) {
  _value = std::move(value);
  Displayed.Raise(_value);
}

void TextField::OnUpdate() {
  for (const InputEvent& event : Input::Events()) {
    if (event.kind != InputEvent::Kind::Type && event.kind != InputEvent::Kind::Erase) continue;
    const auto hits = Raycast(Owner().WorldRect().Center());
    if (hits.empty() || hits.front().Get() != &Owner()) return;

    if (event.kind == InputEvent::Kind::Type) {
      // Text that would pass the limit is dropped whole, so no character is cut in two.
      if (_value.size() + event.text.size() <= _maxBytes) SetValue(_value + event.text);
    } else if (!_value.empty()) {
      // Steps back over UTF-8 continuation bytes, so that a character of two bytes goes at once.
      std::size_t last = _value.size() - 1;
      while (last > 0 && (static_cast<unsigned char>(_value[last]) & 0xC0U) == 0x80) --last;
      SetValue(_value.substr(0, last));
    }
  }
}

}  // namespace engine
