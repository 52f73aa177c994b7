// One behaviour of an object, with the life cycle that the frame loop drives. Main thread.
//
// An exception that leaves a callback or a routine is logged, and the frame goes on.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <typeinfo>

#include "base/handle.h"
#include "base/task.h"

namespace engine {

using base::Handle;
using base::Routine;

class Object;

class Component : public base::Trackable {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  // Known from OnAttach() on; a constructor does not have it.
  Object& Owner() const;

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Between OnEnable() and OnDisable().
  bool IsLive() const { return _live; }

  // Runs the routine up to its first wait. It ends when the object is deactivated or the
  // component destroyed; disabling the component does not end it.
  base::TaskHandle StartRoutine(Routine routine) { return _routines.Start(std::move(routine)); }
  void StopAllRoutines() { _routines.StopAll(); }

  // Removes this component alone, at the end of the frame.
  void Destroy();

 protected:
  // When it is added, even to an object that is inactive or still being built.
  virtual void OnAttach() {}
  // Once, when its object is first active, whether the component is enabled or not.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  // Once, before its first update.
  virtual void OnStart() {}
  // A component that overrides neither costs a frame nothing. Overrides do not call these.
  virtual void OnUpdate() { _updates = false; }
  virtual void OnLateUpdate() { _lateUpdates = false; }
  virtual void OnDisable() {}
  // Only when OnCreate() has run.
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class Object;
  friend class World;

  // Runs the callbacks that bring the life cycle in line with the object and the enabled flag.
  void Reconcile();
  void BeginDestruction();

  Object* _owner = nullptr;
  bool _enabled = true;
  bool _created = false;
  bool _live = false;
  bool _started = false;
  bool _destroying = false;
  bool _listed = false;
  bool _updates = true;
  bool _lateUpdates = true;
  base::TaskScope _routines;
};

namespace detail {
// Remembers, for each class of component a thread has met, whether it passes one test that looks
// at the class alone. A table with open addressing, so that a class is asked once whatever the
// addresses of the classes' descriptions; past half full, a class that is new to it is asked
// every time.
class ClassMemo {
 public:
  template <class Test>
  bool Passes(const std::type_info& type, Test&& test) {
    const std::size_t start = Start(type);
    if (_slots[start].type == &type) [[likely]] {
      return _slots[start].passes;
    }
    return Search(type, start, test);
  }

 private:
  static constexpr std::size_t kSlots = 256;
  struct Slot {
    const std::type_info* type = nullptr;
    bool passes = false;
  };

  static std::size_t Start(const std::type_info& type) {
    // The descriptions lie close together; the high bits of the product spread them.
    const std::uint64_t key = reinterpret_cast<std::uintptr_t>(&type) * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(key >> 56);
  }

  template <class Test>
  [[gnu::noinline]] bool Search(const std::type_info& type, std::size_t index, Test& test) {
    for (;; index = (index + 1) % kSlots) {
      if (_slots[index].type == &type) return _slots[index].passes;
      if (!_slots[index].type) break;
    }
    const bool passes = test();
    if (2 * _count < kSlots) {
      _slots[index] = {&type, passes};
      ++_count;
    }
    return passes;
  }

  std::array<Slot, kSlots> _slots{};
  std::size_t _count = 0;
};
}  // namespace detail

// The component as a T, or null. The frame's walks over the scene ask this of every component, and
// a cast that fails searches the component's whole class tree, so the answer is remembered for each
// class of component.
template <std::derived_from<Component> T>
T* As(Component* component) {
  if (!component) return nullptr;
  thread_local detail::ClassMemo memo;
  const bool isOne = memo.Passes(
      typeid(*component), [component] { return dynamic_cast<const T*>(component) != nullptr; });
  return isOne ? static_cast<T*>(component) : nullptr;
}

template <std::derived_from<Component> T>
const T* As(const Component* component) {
  return As<T>(const_cast<Component*>(component));
}

}  // namespace engine
