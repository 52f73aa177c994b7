// An endpoint in the form that the system's socket calls take. For the sources of net/ only.
#pragma once

#include <optional>

#include <sys/socket.h>

#include "net/endpoint.h"

namespace net {

struct SocketAddress {
  // Nothing when the endpoint's address is not one in text form.
  static std::optional<SocketAddress> Of(const Endpoint& endpoint);

  Endpoint ToEndpoint() const;
  sockaddr* Data() { return reinterpret_cast<sockaddr*>(&storage); }

  sockaddr_storage storage{};
  socklen_t size = sizeof storage;
};

}  // namespace net
