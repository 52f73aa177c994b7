/*
 * Relays datagrams between the game and the backend on one thread, which owns the random source,
 * the socket maps and the held datagrams. What arrives at the front socket leaves by a socket kept
 * for its sender, and what comes back on that socket returns to the same sender through the front.
 * Both ways go through the same dice for loss, delay and repetition. Other threads share only
 * atomics with the loop: the stop and cut flags and the two counters.
 */
#include "tests/journeys/lossy_link.h"

#include <array>
#include <map>
#include <optional>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace journeys {
namespace {

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Port 0 lets the system choose a free port.
int OpenSocket(std::uint16_t port) {
  const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
  const sockaddr_in address = Loopback(port);
  if (socket < 0 ||
      bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("The link cannot listen");
  }
  return socket;
}

struct Datagram {
  std::string bytes;
  // Towards the backend: the socket it leaves by. Towards the game: the game's socket.
  int from = -1;
  // Set only towards the game; the sockets towards the backend are connected and need no address.
  sockaddr_in to{};
};

using Address = std::pair<in_addr_t, in_port_t>;

// A sockaddr_in has no ordering, so this pair serves as the map key.
Address AddressOf(const sockaddr_in& address) {
  return {address.sin_addr.s_addr, address.sin_port};
}

}  // namespace

LossyLink::LossyLink(std::uint16_t backendPort, Faults faults, std::uint64_t seed)
    : _front(OpenSocket(0)), _backendPort(backendPort) {
  sockaddr_in bound{};
  socklen_t size = sizeof bound;
  getsockname(_front, reinterpret_cast<sockaddr*>(&bound), &size);
  _port = ntohs(bound.sin_port);
  // Started last, once the front socket and the port are set.
  _thread = std::thread([this, faults, seed] { Run(faults, seed); });
}

LossyLink::~LossyLink() {
  _stop = true;
  // The thread polls and sends on the front socket, so it must end before that is closed.
  _thread.join();
  close(_front);
}

void LossyLink::Run(Faults faults, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> chance(0, 1);
  // For each socket of the game, the one that carries its datagrams to the backend.
  std::map<Address, int> outward;
  // The reverse of outward: the game's address for each socket towards the backend. Both gain
  // their entries together.
  std::map<int, sockaddr_in> inward;
  // One datagram held back for each way: towards the backend, towards the game.
  std::array<std::optional<Datagram>, 2> held;
  const auto send = [&](int way, const Datagram& datagram) {
    if (way == 0) {
      ::send(datagram.from, datagram.bytes.data(), datagram.bytes.size(), 0);
    } else {
      sendto(_front, datagram.bytes.data(), datagram.bytes.size(), 0,
             reinterpret_cast<const sockaddr*>(&datagram.to), sizeof datagram.to);
    }
  };
  const auto pass = [&](int way, const Datagram& datagram) {
    const double roll = chance(random);
    // One roll decides both loss and repetition. With 0.25 for each, 0.1 is lost, 0.4 goes out
    // twice and 0.7 once.
    if (roll < faults.loss || _cut) {
      ++_lost;
      return;
    }
    ++_passed;
    // One slot for each way: while it is taken, later datagrams go straight out. A held datagram
    // counts as passed already and is sent once, even if its roll asked for a repeat.
    if (chance(random) < faults.reordering && !held[way]) {
      held[way] = datagram;
      return;
    }
    send(way, datagram);
    if (roll < faults.loss + faults.duplicates) send(way, datagram);
    // The held one follows the newer one: A held, then B passing, arrives as B, A.
    if (held[way]) send(way, *std::exchange(held[way], std::nullopt));
  };
  const auto outwardFor = [&](const sockaddr_in& game) {
    const auto known = outward.find(AddressOf(game));
    if (known != outward.end()) return known->second;
    const int socket = OpenSocket(0);
    const sockaddr_in backend = Loopback(_backendPort);
    // Once connected, the socket can use plain send, and receives only from the backend.
    connect(socket, reinterpret_cast<const sockaddr*>(&backend), sizeof backend);
    inward[socket] = game;
    return outward[AddressOf(game)] = socket;
  };

  // Larger than any UDP payload over IPv4, so nothing is cut short.
  char buffer[65536];
  while (!_stop) {
    // Rebuilt each round, so a socket opened for a new sender is polled from the next round on.
    std::vector<pollfd> sockets{pollfd{_front, POLLIN, 0}};
    for (const auto& [socket, game] : inward) sockets.push_back({socket, POLLIN, 0});
    // The 2 ms limit also lets the loop notice the stop flag when there is no traffic.
    if (poll(sockets.data(), sockets.size(), 2) == 0) {
      // Nothing came after a held datagram: it goes on its own, late.
      for (int way = 0; way < 2; ++way) {
        if (held[way]) send(way, *std::exchange(held[way], std::nullopt));
      }
      continue;
    }
    if (sockets[0].revents & POLLIN) {
      sockaddr_in from{};
      socklen_t size = sizeof from;
      const ssize_t read =
          recvfrom(_front, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
      if (read >= 0) {
        pass(0, {std::string(buffer, static_cast<std::size_t>(read)), outwardFor(from), {}});
      }
    }
    for (const pollfd& socket : std::span(sockets).subspan(1)) {
      if (!(socket.revents & POLLIN)) continue;
      const ssize_t read = recv(socket.fd, buffer, sizeof buffer, 0);
      if (read >= 0) {
        pass(1, {std::string(buffer, static_cast<std::size_t>(read)), -1, inward[socket.fd]});
      }
    }
  }
  for (const auto& [socket, game] : inward) close(socket);
}

}  // namespace journeys
