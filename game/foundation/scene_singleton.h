// Base of the components that exist once and are reached from anywhere. Main thread.
#pragma once

#include "game/foundation/prelude.h"

// A subclass that overrides OnCreate() without calling this one is registered when Instance()
// first finds it.
template <class T, class Base = Component>
class SceneSingleton : public Base {
 public:
  // The registered component, else one found in the scene, else a new one.
  static T& Instance() {
    if (!Registered()) InitInstance(nullptr);
    return *Registered();
  }

 protected:
  // Each time this component is registered.
  virtual void InitSingleton() {}
  virtual void OnDestroySingleton() {}

  void OnCreate() override {
    T* self = static_cast<T*>(this);
    if (!Registered() || Registered() == self) return InitInstance(self);
    Log::Error("There is more than one objects of singletone type '{0} on the scene'", Name());
    this->SetEnabled(false);
  }

  void OnDestroy() override {
    Registered() = nullptr;
    OnDestroySingleton();
  }

 private:
  struct Registration {
    Handle<T> instance;
  };

  static Handle<T>& Registered() { return base::Slot<Registration>().instance; }
  // Without its namespace.
  static std::string Name() {
    const std::string name = base::TypeName(typeid(T));
    const std::size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
  }

  static void InitInstance(T* candidate) {
    if (!candidate) candidate = Scene::Find<T>();
    if (!candidate) candidate = &Scene::Create(Name()).template Add<T>();
    Registered() = candidate;
    static_cast<SceneSingleton*>(candidate)->InitSingleton();
  }
};

// For a component that is looked up but never made on demand: the first active T of the scene,
// remembered until it is destroyed.
template <class T>
Handle<T>& FoundInScene() {
  struct Cache {
    Handle<T> found;
  };
  Handle<T>& found = base::Slot<Cache>().found;
  if (!found) found = Scene::Find<T>();
  return found;
}
