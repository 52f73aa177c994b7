// Counts what a transport reports to its handlers. A transport calls them on its workers, so the
// test's thread may read every count while the transport runs.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

#include "backend/core/message/quarn_object.h"
#include "backend/core/transport/transport.h"

namespace support {

class TransportRecorder {
 public:
  Tavro::Quarn::Transport::Handlers Handlers();

  std::size_t ReceivedCount() const;
  // Nothing stands for a frame that held no map.
  std::vector<std::optional<Tavro::QuarnObject>> Received() const;
  void ClearReceived();

  std::atomic<int> opened = 0;
  std::atomic<int> closed = 0;

 private:
  mutable std::mutex _lock;
  std::vector<std::optional<Tavro::QuarnObject>> _received;
};

}  // namespace support
