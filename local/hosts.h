// Stand-ins for everything that the game reaches over the network: the backend, the content hosts,
// the remote configuration and the terms page. They listen on loopback only, on one thread of their
// own, and need no runtime. Any thread may call.
//
// Their folder holds:
//   accounts.db           accounts, bindings and attributes
//   remote_config.json    what the remote configuration answers; edits count at once
//   tables/<project>/     table files and their version.json, for whoever wants to serve some
//   client_logs.jsonl     the log batches that games have uploaded
//   certificate.pem, key.pem, ports.json
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/clock.h"
#include "base/files.h"

namespace local {

// Each has a port of its own.
enum class Host {
  // The backend's three transports. The last one also takes the log uploads.
  Udp,
  WebSocket,
  Api,
  PrimaryContent,
  FallbackContent,
  // The remote configuration and the table files.
  Config,
  // Plain HTTP, since no browser trusts the certificate.
  Terms,
};

// A root is a scheme, an address and a port, with no path.
struct Addresses {
  std::string udpAddress;
  std::uint16_t udpPort = 0;
  std::string webSocketRoot;
  std::string apiRoot;
  std::string primaryContentRoot;
  std::string fallbackContentRoot;
  std::string tablesRoot;
  std::string remoteConfigUrl;
  std::string termsUrl;
  base::Path certificateFile;
};

class Hosts {
 public:
  struct Options {
    // Made if need be, for its owner only.
    base::Path folder;
    base::Path content;
    // What remote_config.json starts as. Without this file it starts empty.
    base::Path firstRemoteConfig;
    std::string clientKey = "lookalike-local";
  };

  // Every host listens when this returns, on the port it had last time if that is free. Throws.
  Hosts(Options options, const base::Clock& clock);
  Hosts(const Hosts&) = delete;
  Hosts& operator=(const Hosts&) = delete;
  ~Hosts();

  const local::Addresses& Addresses() const;

  // Stops one host and drops its connections.
  void Close(Host host);
  // Starts it again on its port. Throws when that has been taken meanwhile.
  void Open(Host host);

  // Returns when the hosts have dealt with the datagrams that have reached them. Whoever drives a
  // manual clock calls this, so that a peer's time-out does not pass before its answer can come.
  void CatchUp();

 private:
  class Running;
  std::unique_ptr<Running> _running;
};

}  // namespace local
