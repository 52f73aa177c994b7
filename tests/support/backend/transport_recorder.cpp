/*
 * Supplies handlers that count a transport's openings and closings and collect its messages under
 * a lock.
 */
#include "tests/support/backend/transport_recorder.h"

namespace support {

// The handlers hold `this`, so the recorder must outlive their use.
Tavro::Quarn::Transport::Handlers TransportRecorder::Handlers() {
  return {
      .ConnectionOpenedHandler = [this](Tavro::Quarn::Transport&) { ++opened; },
      .ConnectionClosedHandler = [this](Tavro::Quarn::Transport&) { ++closed; },
      .MessageReceivedHandler =
          [this](std::optional<Tavro::QuarnObject> message) {
            const std::lock_guard lock(_lock);
            _received.push_back(std::move(message));
          },
  };
}

std::size_t TransportRecorder::ReceivedCount() const {
  const std::lock_guard lock(_lock);
  return _received.size();
}

std::vector<std::optional<Tavro::QuarnObject>> TransportRecorder::Received() const {
  const std::lock_guard lock(_lock);
  // A copy, since a reference would be read after the lock is released.
  return _received;
}

void TransportRecorder::ClearReceived() {
  const std::lock_guard lock(_lock);
  _received.clear();
}

}  // namespace support
