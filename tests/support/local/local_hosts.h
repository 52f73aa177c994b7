// The local hosts in a temporary folder, on the clock of a test. They are no part of a run, so the
// game may restart while they stay, and the other way round.
#pragma once

#include <optional>
#include <string>

#include "local/accounts.h"
#include "local/hosts.h"
#include "sdk/deployment.h"
#include "tests/support/test_run.h"

namespace support {

class LocalHosts {
 public:
  // Starts them. Without a content folder every picture is missing.
  explicit LocalHosts(const base::Clock& clock, base::Path content = {});

  // These stay the same while the hosts are stopped, and when they start again.
  const local::Addresses& Addresses() const { return _addresses; }
  sdk::Deployment Deployment() const;
  // A backend configuration map with all three transports.
  base::Map BackendConfig() const;

  // Makes each frame of the current run wait for the backend's UDP answers, so that the run may
  // advance by any time without losing that connection. Called again after a restart of the run.
  // An answer over a WebSocket still needs TestRun::RunUntilPeer.
  void KeepUp();
  // The processor time that those waits have cost the calling thread so far, in milliseconds: the
  // harness's work, which a game on a real clock does not do.
  double KeepingUpMilliseconds() const { return _keepingUp; }

  void Stop() { _hosts.reset(); }
  void Start();
  void Close(local::Host host) { _hosts.value().Close(host); }
  void Open(local::Host host) { _hosts.value().Open(host); }

  // The values are texts. Until this is called the remote configuration is empty.
  void SetRemoteConfig(const base::Map& values);

  // The backend's store, to look into or to prepare. The first account has the id 1.
  local::Accounts Accounts() const { return local::Accounts(folder / "accounts.db"); }
  // Null while it is unset; an integer is an int when it fits one.
  base::Value Attribute(local::UserId user, std::string_view key) const;

  const TempDir folder;

 private:
  const base::Clock& _clock;
  const local::Hosts::Options _options;
  local::Addresses _addresses;
  std::optional<local::Hosts> _hosts;
  base::Timer _keepUp;
  double _keepingUp = 0;
};

}  // namespace support
