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
// at the class alone. An open table, so that a class is asked once whatever the addresses of the
// classes' descriptions; a class that comes when it is three quarters full is asked every time.
// Every thread has one for each test, so it stays small.
class ClassMemo {
 public:
  template <class Test>
  bool Passes(const std::type_info& type, Test&& test) {
    const auto key = reinterpret_cast<std::uintptr_t>(&type);
    const std::uintptr_t slot = _slots[Start(key)];
    if ((slot & ~kPasses) == key) [[likely]] {
      return (slot & kPasses) != 0;
    }
    return Search(key, test);
  }

 private:
  static constexpr std::size_t kSlots = 128;
  // Descriptions are aligned, which leaves the lowest bit of their address for the answer.
  static constexpr std::uintptr_t kPasses = 1;

  static std::size_t Start(std::uintptr_t key) {
    // The descriptions lie close together; the high bits of the product spread them.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 57);
  }

  template <class Test>
  [[gnu::noinline]] bool Search(std::uintptr_t key, Test& test) {
    std::size_t index = Start(key);
    for (; _slots[index] != 0; index = (index + 1) % kSlots) {
      if ((_slots[index] & ~kPasses) == key) return (_slots[index] & kPasses) != 0;
    }
    const bool passes = test();
    if (4 * _count < 3 * kSlots) {
      _slots[index] = key | (passes ? kPasses : 0);
      ++_count;
    }
    return passes;
  }

  std::array<std::uintptr_t, kSlots> _slots{};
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
