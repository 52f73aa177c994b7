#include "net/endpoint.h"

#include <cstring>
#include <mutex>
#include <thread>

#include <netdb.h>

#include "base/runtime.h"
#include "base/text.h"
#include "net/socket_address.h"

namespace net {
namespace {

std::vector<SocketAddress> AddressesOf(const std::string& host, std::uint16_t port, int flags) {
  const addrinfo hints{.ai_flags = flags | AI_NUMERICSERV, .ai_socktype = SOCK_DGRAM};
  addrinfo* first = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &first) != 0) return {};
  const std::unique_ptr<addrinfo, void (*)(addrinfo*)> guard(first, freeaddrinfo);

  std::vector<SocketAddress> addresses;
  for (const addrinfo* entry = first; entry; entry = entry->ai_next) {
    SocketAddress& address = addresses.emplace_back();
    address.size = entry->ai_addrlen;
    std::memcpy(&address.storage, entry->ai_addr, address.size);
  }
  return addresses;
}

// The way back into the run for a thread that may outlive it.
struct Gate {
  std::mutex mutex;
  bool open = true;
};

struct RunGate {
  RunGate() {
    base::AtQuit([gate = gate] {
      const std::lock_guard lock(gate->mutex);
      gate->open = false;
    });
  }

  std::shared_ptr<Gate> gate = std::make_shared<Gate>();
};

}  // namespace

std::optional<SocketAddress> SocketAddress::Of(const Endpoint& endpoint) {
  const auto addresses = AddressesOf(endpoint.address, endpoint.port, AI_NUMERICHOST);
  return addresses.empty() ? std::nullopt : std::optional(addresses.front());
}

Endpoint SocketAddress::ToEndpoint() const {
  char host[NI_MAXHOST] = {};
  char port[NI_MAXSERV] = {};
  getnameinfo(reinterpret_cast<const sockaddr*>(&storage), size, host, sizeof host, port,
              sizeof port, NI_NUMERICHOST | NI_NUMERICSERV);
  return {host, base::ParseInteger<std::uint16_t>(port).value_or(0)};
}

struct NameLookup::Pending {
  Done done;
  std::optional<base::Activity> activity{std::in_place};

  static void Finish(std::weak_ptr<Pending> lookup, std::vector<Endpoint> endpoints) {
    base::PostToWorker([lookup = std::move(lookup), endpoints = std::move(endpoints)] {
      if (const auto pending = lookup.lock()) {
        pending->activity.reset();
        pending->done(endpoints);
      }
    });
  }
};

NameLookup::NameLookup(std::string host, std::uint16_t port, Done done)
    : _pending(std::make_shared<Pending>()) {
  _pending->done = std::move(done);
  // In its usual form, which every socket library reads: "127.1" is 127.0.0.1.
  if (const auto literal = SocketAddress::Of({host, port})) {
    Pending::Finish(_pending, {literal->ToEndpoint()});
    return;
  }
  // The system's lookup cannot be interrupted, so it gets a thread that nobody joins.
  std::thread([host = std::move(host), port, lookup = std::weak_ptr(_pending),
               gate = base::Slot<RunGate>().gate] {
    std::vector<Endpoint> endpoints;
    for (const SocketAddress& address : AddressesOf(host, port, 0)) {
      endpoints.push_back(address.ToEndpoint());
    }
    const std::lock_guard lock(gate->mutex);
    if (gate->open) Pending::Finish(lookup, std::move(endpoints));
  }).detach();
}

}  // namespace net
