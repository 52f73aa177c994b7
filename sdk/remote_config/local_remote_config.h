// Remote configuration from the deployment's "remote_config_url". Main thread.
#pragma once

#include <optional>

#include "sdk/remote_config/remote_config.h"

namespace sdk {

class LocalRemoteConfig final : public RemoteConfig {
 public:
  // Succeeds with no network, so that the game starts offline.
  base::Task<DependencyStatus> CheckDependencies() override;
  void Start() override {}

  // Always asks the host. An answer that is not a JSON object is a failed fetch.
  base::Task<> Fetch(base::Duration cacheExpiration) override;
  FetchStatus LastFetchStatus() const override { return _status; }
  base::Task<bool> Activate() override;
  base::Map AllValues() const override { return _active.Clone(); }

 private:
  FetchStatus _status = FetchStatus::Pending;
  std::optional<base::Map> _fetched;
  base::Map _active;
};

}  // namespace sdk
