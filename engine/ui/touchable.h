// What touches do to the interface: which object a finger meets, and whether it presses, taps or
// drags it. Main thread.
#pragma once

#include <vector>

#include "base/event.h"
#include "base/runtime.h"
#include "engine/input/input.h"
#include "engine/scene/object.h"

namespace engine {

// Further limits of a tap, which the game may set.
struct TouchSettings {
  static TouchSettings& Current() { return base::Slot<TouchSettings>(); }

  // A finger that ends this many canvas units from its start has swiped.
  float swipeLength = 200;
  // One that stays down for this many seconds has made a long tap.
  float longTapDuration = 1;
};

// One finger, from its press to its release. Positions are window pixels.
struct Pointer {
  Vec2 position;
  Vec2 start;
  // The object that the finger came down on.
  Handle<Object> touched;
};

// Makes its object's rectangle catch touches; everything else lets them through. The object in
// front gets the press and the tap. A drag or a wheel turn goes to the nearest of it and its
// ancestors that wants it.
class Touchable : public Component {
 public:
  // Where it catches, it hides what lies behind it from Raycast().
  bool modal = false;
  // Nothing inside it can be touched.
  bool sealed = false;

 protected:
  friend class TouchRouter;

  void OnAttach() override;

  // `point` is in the object's own space.
  virtual bool Catches(Vec2 point) const { return Owner().LocalRect().Contains(point); }

  virtual void OnPress(const Pointer& /*pointer*/) {}
  // The press is over: the finger lifted, or a drag was taken by another object.
  virtual void OnRelease() {}
  // The finger lifted over the object, and nothing took its drag.
  virtual void OnClick(const Pointer& /*pointer*/) {}
  // A click of a finger that hardly moved and was alone. A drag, a pinch or a wheel turn is none.
  virtual void OnTap(const Pointer& /*pointer*/) {}

  // True takes the drag.
  virtual bool OnDragBegin(const Pointer& /*pointer*/) { return false; }
  virtual void OnDrag(const Pointer& /*pointer*/) {}
  virtual void OnDragEnd() {}
  // True when the turn was used.
  virtual bool OnWheel(Vec2 /*position*/, float /*turns*/) { return false; }
};

// The touchable objects at a point of the window, from the front to the back.
std::vector<Handle<Object>> Raycast(Vec2 position);

// A point of the window in an object's own space.
inline Vec2 ScreenToLocal(const Object& object, Vec2 position) {
  return object.ToWorld().Inverse().Point(position);
}

class TapDetector final : public Touchable {
 public:
  base::Event<const Pointer&> Tapped;

 private:
  void OnTap(const Pointer& pointer) override { Tapped.Raise(pointer); }
};

// Turns the wheel over its object into a pinch of two fingers there, seen in Input::Touches().
class WheelPinch final : public Touchable {
 private:
  bool OnWheel(Vec2 position, float turns) override;
};

}  // namespace engine
