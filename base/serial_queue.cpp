#include "base/serial_queue.h"

#include <deque>
#include <mutex>

#include "base/log.h"

namespace base {

struct SerialQueue::State : std::enable_shared_from_this<State> {
  std::mutex mutex;
  std::deque<Job> waiting;
  bool running = false;

  // One job for each turn on a worker, so that a long queue holds up neither others nor quitting.
  void Schedule() {
    PostToWorker([self = shared_from_this()] {
      LogFailure(self->TakeNext());
      if (self->KeepRunning()) self->Schedule();
    });
  }

  Job TakeNext() {
    const std::lock_guard lock(mutex);
    Job job = std::move(waiting.front());
    waiting.pop_front();
    return job;
  }

  bool KeepRunning() {
    const std::lock_guard lock(mutex);
    running = !waiting.empty();
    return running;
  }
};

SerialQueue::SerialQueue() : _state(std::make_shared<State>()) {}

void SerialQueue::Post(Job job) {
  {
    const std::lock_guard lock(_state->mutex);
    _state->waiting.push_back(std::move(job));
    if (std::exchange(_state->running, true)) return;
  }
  _state->Schedule();
}

}  // namespace base
