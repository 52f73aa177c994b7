#include "backend/core/engine/engine_auth_subsystem.h"

#include "base/waits.h"

namespace Tavro::Quarn::Engine {

template <class BindingType>
void EngineAuthSubsystem::AddIfMissing() {
  if (!FindBinding<BindingType>(/*tryBaseClasses=*/false)) AddBinding<BindingType>();
}

void EngineAuthSubsystem::InitDefaultBindings() {
  AddIfMissing<DeviceIdBinding>();
  AddIfMissing<AdvertisingIdBinding>();
  AddIfMissing<FacebookBinding>();
  AddIfMissing<AmazonBinding>();
}

void EngineAuthSubsystem::RegisterAndLogin() {
  if (!Communicator()) return;
  // One that an earlier connection began may still be waiting for its ids.
  _registration.StopAll();
  _registration.Start(Register());
}

base::Routine EngineAuthSubsystem::Register() {
  const base::List providers;
  std::vector<base::Routine> fetches;
  for (const auto& binding : Bindings()) {
    if (dynamic_cast<DeviceIdBinding*>(binding.get()) ||
        dynamic_cast<AdvertisingIdBinding*>(binding.get())) {
      fetches.push_back(FetchLoginId(binding->ProviderId(), binding->Fetcher(), providers));
    }
  }
  if (!fetches.empty()) co_await base::WhenAll(std::move(fetches));
  RequestRegisterAndLogin(providers);
}

}  // namespace Tavro::Quarn::Engine
