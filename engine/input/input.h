// What the player's fingers, mouse and keys do. The window reports it at any time on the main
// thread, and the game sees it from the start of the next frame. The mouse is one finger.
// Positions are window pixels, with y up.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/geometry.h"

namespace engine {

struct Touch {
  int finger = 0;
  Vec2 position;
};

struct InputEvent {
  enum class Kind { Press, Move, Release, Cancel, Wheel, Type, Erase };

  Kind kind = Kind::Press;
  Touch touch;
  // Wheel: notches, positive away from the player.
  float turns = 0;
  // Type: UTF-8.
  std::string text;
};

class Input {
 public:
  static void Press(int finger, Vec2 position);
  // Ignored for a finger that is not down.
  static void Move(int finger, Vec2 position);
  static void Release(int finger, Vec2 position);
  // Lifts every finger without a tap or a click, as when the window loses the focus.
  static void CancelAll();
  static void Wheel(Vec2 position, float turns);
  static void Type(std::string_view text);
  static void Erase();

  // Acts out two fingers that move `spread` pixels apart (together when negative) around `centre`,
  // over the next few frames. They show in Touches() only, and give way to real fingers.
  static void Pinch(Vec2 centre, float spread);
  // The fingers of Pinch() stay this close to its centre, on a level line.
  static constexpr float kPinchReach = 48;

  // The fingers that are down, in the order in which they came.
  static std::vector<Touch> Touches();
  // What happened between the last frame and this one, in order.
  static std::span<const InputEvent> Events();

  // Called by the frame loop.
  static void BeginFrame();
};

}  // namespace engine
