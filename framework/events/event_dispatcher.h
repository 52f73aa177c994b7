// Carries event records from the framework to the listeners of their exact type. Main thread.
//
//   EventDispatcher::AddListener<RewardedAdResultEvent>({this, &Shop::OnRewardedAdResult});
#pragma once

#include <concepts>

#include "base/event.h"
#include "base/runtime.h"

namespace Tavro::Framework {

struct IEvent {};

class EventDispatcher {
 public:
  // A listener that is there already keeps its place.
  template <std::derived_from<IEvent> T>
  static void AddListener(base::Delegate<const T&> listener) {
    if (!GetListeners<T>().Contains(listener)) GetListeners<T>() += std::move(listener);
  }

  // A listener's exception ends the dispatch and reaches the caller.
  template <std::derived_from<IEvent> T>
    requires std::is_final_v<T>
  static void Dispatch(const T& event) {
    GetListeners<T>().Raise(event);
  }

 private:
  template <class T>
  struct Listeners : base::Event<const T&> {};

  template <class T>
  static base::Event<const T&>& GetListeners() {
    return base::Slot<Listeners<T>>();
  }
};

}  // namespace Tavro::Framework
