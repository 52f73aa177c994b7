// The four providers that an account can be bound to, each with the source of its login id. Main
// thread.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "backend/core/auth/auth_binding.h"
#include "base/task.h"

namespace Tavro::Quarn {

class DeviceIdFetcher : public AuthIdFetcher {
 public:
  void Fetch(bool waitInitialization, Callback callback) override;

 private:
  const Logger _logger = QuarnServices::LogService()->GetLogger("DeviceIdFetcher");
};

class AdvertisingIdFetcher : public AuthIdFetcher, public base::Trackable {
 public:
  void Fetch(bool waitInitialization, Callback callback) override;
};

// Waits for as long as it takes the player to log in to the social network.
class FacebookIdFetcher : public AuthIdFetcher {
 public:
  void Fetch(bool waitInitialization, Callback callback) override;

 private:
  base::Routine WaitForInitialization(Callback callback);
  void SetValue(const std::string& value);

  base::TaskScope _waits;
};

// The id comes from the code that talks to the store, and is waited for a minute.
class AmazonIdFetcher : public AuthIdFetcher {
 public:
  void SetValue(std::string value) { _value = std::move(value); }
  void Fetch(bool waitInitialization, Callback callback) override;

 private:
  base::Routine WaitForInitialization(Callback callback);

  base::TaskScope _waits;
};

class DeviceIdBinding : public AuthBindingWith<DeviceIdFetcher> {
 public:
  DeviceIdBinding(base::Handle<QuarnCommunicator> communicator, base::Handle<AuthSubsystem> auth,
                  std::shared_ptr<QuarnConfig> config)
      : AuthBindingWith("dvid", std::move(communicator), std::move(auth), std::move(config)) {}
};

class AdvertisingIdBinding : public AuthBindingWith<AdvertisingIdFetcher> {
 public:
  AdvertisingIdBinding(base::Handle<QuarnCommunicator> communicator,
                       base::Handle<AuthSubsystem> auth, std::shared_ptr<QuarnConfig> config)
      : AuthBindingWith("adid", std::move(communicator), std::move(auth), std::move(config)) {}
};

class FacebookBinding : public AuthBindingWith<FacebookIdFetcher> {
 public:
  FacebookBinding(base::Handle<QuarnCommunicator> communicator, base::Handle<AuthSubsystem> auth,
                  std::shared_ptr<QuarnConfig> config)
      : AuthBindingWith("fb", std::move(communicator), std::move(auth), std::move(config)) {}

 protected:
  std::string GetAuthPassword() const override;
};

class AmazonBinding : public AuthBindingWith<AmazonIdFetcher> {
 public:
  AmazonBinding(base::Handle<QuarnCommunicator> communicator, base::Handle<AuthSubsystem> auth,
                std::shared_ptr<QuarnConfig> config)
      : AuthBindingWith("amzn", std::move(communicator), std::move(auth), std::move(config)) {}
};

}  // namespace Tavro::Quarn
