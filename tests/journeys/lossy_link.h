// A UDP relay on loopback between one game and the backend that loses, repeats and reorders the
// datagrams that pass, each way. As any address translator does, it gives each socket of the game
// a socket of its own towards the backend, so that a new connection is new to the backend too. It
// forwards on a thread of its own; any thread may ask it.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace journeys {

class LossyLink {
 public:
  struct Faults {
    double loss = 0.25;
    double duplicates = 0.25;
    // Held back and sent after the next datagram the same way.
    double reordering = 0.25;
  };

  // Forwards to the backend's UDP port on 127.0.0.1. Throws when it cannot listen.
  LossyLink(std::uint16_t backendPort, Faults faults, std::uint64_t seed);
  LossyLink(const LossyLink&) = delete;
  LossyLink& operator=(const LossyLink&) = delete;
  ~LossyLink();

  // Where the game sends its datagrams instead.
  std::uint16_t Port() const { return _port; }
  // While cut, every datagram is lost, as when the device is out of reach.
  void Cut(bool cut) { _cut = cut; }
  int Passed() const { return _passed; }
  int Lost() const { return _lost; }

 private:
  void Run(Faults faults, std::uint64_t seed);

  int _front = -1;
  std::uint16_t _backendPort = 0;
  std::uint16_t _port = 0;
  std::atomic<bool> _stop = false;
  std::atomic<bool> _cut = false;
  std::atomic<int> _passed = 0;
  std::atomic<int> _lost = 0;
  std::thread _thread;
};

}  // namespace journeys
