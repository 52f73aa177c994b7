// The address of a socket, and the lookup that finds those of a host name.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace net {

struct Endpoint {
  // An IPv4 or IPv6 address in its text form.
  std::string address;
  std::uint16_t port = 0;

  auto operator<=>(const Endpoint&) const = default;
};

// A lookup under way. Destroying or replacing it cancels it, and neither that nor quitting waits
// for a name server.
class [[nodiscard]] NameLookup {
 public:
  // Empty when the name does not resolve.
  using Done = std::function<void(std::vector<Endpoint>)>;

  NameLookup() = default;
  // Any thread. `done` is called once, on a worker; cancelling does not wait for a `done` that has
  // begun. An address in text form resolves to itself.
  NameLookup(std::string host, std::uint16_t port, Done done);

 private:
  struct Pending;
  std::shared_ptr<Pending> _pending;
};

}  // namespace net
