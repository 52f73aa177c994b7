// The controls that hold a value. They have no look of their own: what shows one follows its
// Displayed event. Main thread.
#pragma once

#include <string>

#include "engine/ui/button.h"

namespace engine {

// A button that switches with each click.
class Toggle final : public Button {
 public:
  explicit Toggle(bool on = true) : _on(on), _shown(on ? 1 : 0) {}

  base::Event<bool> ValueChanged;
  // Glides between 0 for off and 1 for on.
  base::Event<float> Displayed;

  bool IsOn() const { return _on; }
  void SetOn(bool on);

 private:
  void OnCreate() override;
  void OnUpdate() override;

  bool _on;
  float _shown;
};

// Follows the finger from its left edge to its right.
class Slider final : public Touchable {
 public:
  base::Event<float> ValueChanged;
  base::Event<float> Displayed;

  void SetRange(float min, float max);
  float Value() const { return _value; }
  void SetValue(float value);
  void SetValueWithoutNotify(float value);

 private:
  void OnCreate() override { Displayed.Raise(_value); }
  void OnPress(const Pointer& pointer) override { OnDrag(pointer); }
  bool OnDragBegin(const Pointer&) override { return true; }
  void OnDrag(const Pointer& pointer) override;

  float _min = 0;
  float _max = 1;
  float _value = 0;
};

// A value from 0 to a maximum.
class ProgressBar final : public Component {
 public:
  explicit ProgressBar(float max = 1) : _max(max) {}

  base::Event<float> Displayed;

  void SetValue(float value);

 private:
  void OnCreate() override { Displayed.Raise(_value); }

  float _max;
  float _value = 0;
};

// One short line that takes what is typed while the field is on screen and not covered.
class TextField final : public Touchable {
 public:
  explicit TextField(std::size_t maxBytes = 32) : _maxBytes(maxBytes) {}

  base::Event<const std::string&> Displayed;

  const std::string& Value() const { return _value; }
  void SetValue(std::string value);

 private:
  void OnCreate() override { Displayed.Raise(_value); }
  void OnUpdate() override;

  std::size_t _maxBytes;
  std::string _value;
};

}  // namespace engine
