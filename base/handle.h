// References to objects that someone else owns, which read as empty once the object is gone.
// They are for objects that live and die on the thread that uses them; an object that threads
// share is held by std::shared_ptr instead.
#pragma once

#include <concepts>
#include <memory>

#include "base/errors.h"

namespace base {

// Base of everything that a Handle or a Delegate can point at.
class Trackable {
 public:
  Trackable() = default;
  // A copy is another object: what tracks the source does not follow it.
  Trackable(const Trackable&) {}
  Trackable& operator=(const Trackable&) { return *this; }

  std::weak_ptr<const void> Lifetime() const { return _alive; }

 protected:
  ~Trackable() = default;

  // Counts the object as gone ahead of its destructor.
  void EndLifetime() { _alive.reset(); }

 private:
  std::shared_ptr<const void> _alive = std::make_shared<char>();
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  template <class U>
    requires std::convertible_to<U*, T*>
  Handle(U* object) : _object(object) {
    if (object) _lifetime = object->Lifetime();
  }
  template <class U>
    requires std::convertible_to<U*, T*>
  Handle(U& object) : Handle(&object) {}
  template <class U>
    requires std::convertible_to<U*, T*>
  Handle(const Handle<U>& other) : Handle(other.Get()) {}

  T* Get() const { return _lifetime.expired() ? nullptr : _object; }
  explicit operator bool() const { return !_lifetime.expired(); }

  // These throw AbsentError when the handle is empty.
  T* operator->() const { return &**this; }
  T& operator*() const {
    if (_lifetime.expired()) ThrowAbsent(TypeName(typeid(T*)));
    return *_object;
  }

  // The same object as a U; empty when it is none.
  template <class U>
  Handle<U> As() const {
    Handle<U> other;
    other._object = dynamic_cast<U*>(Get());
    if (other._object) other._lifetime = _lifetime;
    return other;
  }

  friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }

 private:
  template <class>
  friend class Handle;

  T* _object = nullptr;
  std::weak_ptr<const void> _lifetime;
};

}  // namespace base
