// A modal window that moves in and out. It sits on the top object of its template, beside a canvas.
// From Show() until it has hidden nothing behind it can be touched, and while it moves nothing in
// it can. It moves in real time, and once it has hidden it is destroyed. Main thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/ui/touchable.h"

namespace engine {

class Popup final : public Touchable {
 public:
  enum class State { Hidden, Showing, Shown, Hiding };

  // A new popup at the top level of the scene, not shown yet. The template names its object.
  static Popup& Create(const Template& content);
  static void Register(std::string name, Template content);
  // Shows a new popup of a registered name, unless one is open already. Throws AbsentError.
  static Popup& Show(std::string_view name);

  // Both do nothing when the popup is there already, or on its way.
  void Show();
  void Hide();

  State CurrentState() const { return _state; }
  bool IsOpen() const { return _state == State::Showing || _state == State::Shown; }

  // The ends and starts of its movements.
  base::Event<> Shown;
  base::Event<> Hiding;
  base::Event<> Hidden;

  // Puts the look at a point of its movement, from 0 for hidden to 1 for shown.
  std::function<void(float openness)> pose;
  float showSeconds = 0.28F;
  float hideSeconds = 0.16F;

 private:
  void OnCreate() override;
  void OnUpdate() override;
  bool Catches(Vec2) const override { return _state != State::Hidden; }

  void Enter(State state);
  void SetOpenness(float openness);

  State _state = State::Hidden;
  float _openness = 0;
};

}  // namespace engine
