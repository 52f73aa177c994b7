// What the listeners of the hosts have in common. They live on the hosts' thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace local {

inline constexpr char kLoopback[] = "127.0.0.1";

// A peer that sends a larger request, as it arrives or once inflated, is closed.
inline constexpr std::size_t kMaxRequestSize = 2 << 20;
// For each server. Further peers are turned away.
inline constexpr std::size_t kMaxPeers = 128;

// The event loop of the hosts' thread. It outlives the servers.
struct Loop;

// Listens from its construction, which throws a std::runtime_error when the port is taken; port 0
// takes a free one. Destroying it drops its peers.
class Server {
 public:
  virtual ~Server() = default;

  virtual std::uint16_t Port() const = 0;
};

}  // namespace local
