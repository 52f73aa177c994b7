// The authentication of every context: its default bindings are those of bindings.h, and it
// registers with the device's and the advertising id, by which the server may know the device.
// Main thread.
#pragma once

#include "backend/core/auth/auth_subsystem.h"
#include "backend/core/engine/bindings.h"

namespace Tavro::Quarn::Engine {

class EngineAuthSubsystem : public AuthSubsystem {
 public:
  using AuthSubsystem::AuthSubsystem;

 protected:
  void InitDefaultBindings() override;
  void RegisterAndLogin() override;

 private:
  template <class BindingType>
  void AddIfMissing();
  base::Routine Register();

  base::TaskScope _registration;
};

}  // namespace Tavro::Quarn::Engine
