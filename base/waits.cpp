/*
 * Builds waits for conditions, groups and limited places from Completion and TaskScope. WhenAll()
 * counts its tasks down to one completion; Semaphore gives each waiter a completion in a line,
 * which Admit() sets from the front.
 */
#include "base/waits.h"

#include <list>

namespace base {
namespace {

struct Group {
  std::size_t running;
  std::exception_ptr firstError;
  Completion<> done;
};

Routine RunInGroup(Routine task, Group& group) {
  try {
    co_await task;
  } catch (...) {
    // Caught here so that a failed task is still counted below; otherwise the group would never be
    // done.
    if (!group.firstError) group.firstError = std::current_exception();
  }
  if (--group.running == 0) group.done.Set();
}

}  // namespace

Routine Until(std::function<bool()> condition) {
  while (!condition()) co_await NextFrame();
}

Routine Holding(std::shared_ptr<void> /*owner*/, Routine task) { co_await task; }

Routine WhenAll(std::vector<Routine> tasks) {
  if (tasks.empty()) co_return;
  Group group{.running = tasks.size()};
  // Declared after `group`, so it is destroyed first: the tasks hold a reference to the group.
  TaskScope scope;
  for (Routine& task : tasks) scope.Start(RunInGroup(std::move(task), group));
  co_await group.done;
  if (group.firstError) std::rethrow_exception(group.firstError);
}

// Holders and waiters stand in one line, and the first `places` of it are inside.
struct Semaphore::State {
  int places;
  std::list<Completion<>> line;

  // Runs after each change of the line. Setting a holder that is already inside changes nothing.
  void Admit() {
    int left = places;
    for (auto at = line.begin(); at != line.end() && left-- > 0; ++at) at->Set();
  }
};

Semaphore::Semaphore(int places) : _state(std::make_shared<State>(State{.places = places})) {}

Task<Semaphore::Permit> Semaphore::Acquire() const { return Acquire(_state, {}); }

Task<Semaphore::Permit> Semaphore::Acquire(std::stop_token token) const {
  return Acquire(_state, std::move(token));
}

Task<Semaphore::Permit> Semaphore::Acquire(std::shared_ptr<State> state, std::stop_token token) {
  if (token.stop_requested()) co_return nullptr;
  const auto place = state->line.emplace(state->line.end());
  // Also takes a task that is stopped while it waits out of the line.
  Permit permit(state.get(), [state, place](void*) {
    state->line.erase(place);
    state->Admit();
  });
  state->Admit();
  {
    // A stop only wakes the wait; the check below then returns null, and dropping `permit` leaves
    // the line.
    const std::stop_callback onStop(token, [waiting = *place] { waiting.Set(); });
    co_await *place;
  }
  if (token.stop_requested()) co_return nullptr;
  co_return permit;
}

}  // namespace base
