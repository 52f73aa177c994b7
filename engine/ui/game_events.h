// Events that are known by their name alone, which is how buttons, popups and animations talk to
// the game's components. Main thread.
#pragma once

#include <string>
#include <string_view>

#include "base/event.h"
#include "base/runtime.h"
#include "engine/scene/application.h"

namespace engine {

class GameEvents {
 public:
  // Every listener has heard it when this returns, even if one of them throws.
  static void Send(std::string_view name) { Announce(Heard(), std::string(name)); }

  static base::Event<const std::string&>& Heard() { return base::Slot<GameEvents>()._heard; }

  // Calls `action` for the events of one name.
  template <class T>
  static void Listen(std::string name, T* target, void (T::*action)()) {
    Heard() += {target, [name = std::move(name), target, action](const std::string& sent) {
                  if (sent == name) (target->*action)();
                }};
  }

 private:
  base::Event<const std::string&> _heard;
};

}  // namespace engine
