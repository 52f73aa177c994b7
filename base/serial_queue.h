// Runs jobs on the workers one at a time, in the order they were posted. Any thread. Jobs that are
// still waiting when the app quits are dropped.
#pragma once

#include <memory>

#include "base/runtime.h"

namespace base {

class SerialQueue {
 public:
  SerialQueue();

  // The job runs even if the queue is destroyed first.
  void Post(Job job);

 private:
  struct State;
  std::shared_ptr<State> _state;
};

}  // namespace base
