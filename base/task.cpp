/*
 * Runs coroutines as fibers. TaskScope::Start wraps a task so that its exceptions are logged, and
 * Fiber::Start registers the fiber and resumes it for the first time. After that a Waker resumes
 * it, until the coroutine ends or is stopped and Finish() destroys its frame.
 */
#include "base/task.h"

#include <unordered_map>

#include "base/log.h"
#include "base/runtime.h"

namespace base {
namespace {

using detail::Fiber;

// Every fiber that has not ended is owned here, so that none outlives the run.
struct LiveFibers {
  std::unordered_map<Fiber*, std::shared_ptr<Fiber>> all;
};

Routine LoggingFailure(Routine task) {
  try {
    co_await task;
  } catch (...) {
    Log::Exception();
  }
}

}  // namespace

namespace detail {

void ThrowEmptyTask() { ThrowAbsent("The awaited task"); }

void Fiber::StopAll() {
  auto& live = Slot<LiveFibers>().all;
  while (!live.empty()) live.begin()->second->Stop();
}

void Fiber::Start() {
  Slot<LiveFibers>().all.emplace(this, shared_from_this());
  Wake(_ticket);
}

// Each suspension gets a new ticket, so a waker left over from an earlier one no longer matches.
std::uint64_t Fiber::Suspend(std::coroutine_handle<> at) {
  _waiting = at;
  return ++_ticket;
}

void Fiber::Wake(std::uint64_t ticket) {
  if (_stopped || ticket != _ticket) return;
  if (_paused) {
    _wokenWhilePaused = true;
    return;
  }
  const auto self = shared_from_this();
  // Uses up the ticket, so that a second call of the same waker does nothing.
  ++_ticket;
  _running = true;
  _waiting.resume();
  _running = false;
  if (_stopped || _root.done()) Finish();
}

void Fiber::Stop() {
  if (std::exchange(_stopped, true)) return;
  // A fiber that is stopped from within still runs on its frame; Wake() finishes it once resume()
  // returns.
  if (!_running) Finish();
}

void Fiber::SetPaused(bool paused) {
  _paused = paused;
  if (paused || !std::exchange(_wokenWhilePaused, false)) return;
  // Makes up for a wake that came during the pause, unless the fiber is gone by the next frame.
  AtNextFrame([weak = weak_from_this(), ticket = _ticket] {
    if (const auto self = weak.lock()) self->Wake(ticket);
  });
}

void Fiber::Finish() {
  // Erasing the map's entry may drop the last other owner while this method still runs.
  const auto self = shared_from_this();
  _stopped = true;
  if (auto* live = FindSlot<LiveFibers>()) live->all.erase(this);
  _root.destroy();
}

}  // namespace detail

bool TaskHandle::IsDone() const {
  const auto fiber = _fiber.lock();
  return !fiber || fiber->IsDone();
}

void TaskHandle::Stop() {
  if (const auto fiber = _fiber.lock()) fiber->Stop();
}

void TaskHandle::SetPaused(bool paused) {
  if (const auto fiber = _fiber.lock()) fiber->SetPaused(paused);
}

TaskHandle TaskScope::Start(Routine task) {
  Routine root = LoggingFailure(std::move(task));
  const auto frame = std::exchange(root._frame, nullptr);
  const auto fiber = std::make_shared<Fiber>(frame);
  frame.promise().fiber = fiber.get();

  std::erase_if(_tasks, [](const TaskHandle& started) { return started.IsDone(); });
  const TaskHandle handle(fiber);
  _tasks.push_back(handle);
  // The first step may destroy this scope.
  fiber->Start();
  return handle;
}

void TaskScope::StopAll() {
  // Swapped out first, since stopping a task may run destructors that change `_tasks`.
  for (TaskHandle& task : std::exchange(_tasks, {})) task.Stop();
}

TaskHandle Spawn(Routine task) { return Slot<TaskScope>().Start(std::move(task)); }

void Waker::operator()() const {
  if (const auto fiber = _fiber.lock()) fiber->Wake(_ticket);
}

}  // namespace base
