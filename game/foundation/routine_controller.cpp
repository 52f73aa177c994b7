/*
 * Wraps a routine in a task that can be paused and stopped, and runs it on one manager object that
 * outlives the scenes. Start() gives a driver routine, which holds the handle of the running part
 * and waits for its end; Run() awaits the wrapped routine and then reports completion. Queues and
 * packs are made of such tasks: a queue awaits them one by one, a pack starts them together and
 * polls their states. Ids, queues and packs are kept in one shared scheduler, and whatever ends
 * must leave it, or its name stays taken.
 */
#include "game/foundation/routine_controller.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>

namespace {

using TaskPtr = std::shared_ptr<RoutineTask>;

// Indexed by the value of RoutineState, so the order must follow the enum.
constexpr std::array kStateNames{"Ready", "Running", "Paused", "Finished"};

// Shared by the map and the processing routine, so a queue taken out of the map can still be wound
// down.
struct Queue {
  void Stop() {
    waiting.clear();
    if (running) running->Stop();
  }

  std::deque<Routine> waiting;
  TaskPtr running;
};

struct Pack {
  std::vector<TaskPtr> tasks;
  bool stopped = false;
};

// The manager is made together with the maps. Once it is destroyed, the functions that start
// routines return without doing so.
struct Scheduler {
  Handle<RoutineManager> manager = Scene::Create("RoutineManager").Add<RoutineManager>();
  std::map<std::string, TaskPtr> tasks;
  std::map<std::string, std::shared_ptr<Queue>> queues;
  std::map<std::string, std::shared_ptr<Pack>> packs;
};

Scheduler& TheScheduler() { return base::Slot<Scheduler>(); }

// Without an id, Remove() looks for an empty key and finds none, because StartRoutine() stores
// only tasks that have an id.
TaskPtr MakeTask(Routine routine, std::string id = {}) {
  return std::make_shared<RoutineTask>(std::move(routine), std::move(id),
                                       RoutineController::Remove);
}

Routine ProcessQueuedRoutines(std::string group, std::shared_ptr<Queue> queue) {
  while (!queue->waiting.empty()) {
    queue->running = MakeTask(std::move(queue->waiting.front()));
    // Popped before the wait, because Stop() may clear the deque while the routine runs, and there
    // would be no front left to pop.
    queue->waiting.pop_front();
    co_await queue->running->Start();
  }
  // After a stop the name may belong to a newer queue.
  std::erase_if(TheScheduler().queues,
                [&](const auto& entry) { return entry.first == group && entry.second == queue; });
}

Routine ProcessPackedRoutines(std::shared_ptr<Pack> pack, std::string group,
                              RoutineController::GroupCallback onComplete) {
  for (const TaskPtr& task : pack->tasks) {
    // The first step of one task may stop the group. The tasks after it are then Finished already,
    // and starting them would only log an error.
    if (!pack->stopped) TheScheduler().manager->StartRoutine(task->Start());
  }
  // A pack without routines passes at once and still reports completion.
  co_await Until([pack] {
    return std::ranges::all_of(
        pack->tasks, [](const TaskPtr& task) { return task->State() == RoutineState::Finished; });
  });
  // A stopped pack leaves the map alone: after StopWhenAllGroups() the name may belong to a newer
  // pack.
  if (pack->stopped) co_return;
  // Erased before the callback, so that the callback can start a new pack under the same name.
  TheScheduler().packs.erase(group);
  if (onComplete) onComplete(group);
}

}  // namespace

RoutineTask::RoutineTask(Routine routine, std::string id,
                         std::function<void(const std::string&)> callback)
    : _routine(std::move(routine)), _id(std::move(id)), _callback(std::move(callback)) {}

// Sets the state without the checks of Pause() and Resume(), and without the callback that Stop()
// makes.
void RoutineTask::SetState(RoutineState state) {
  _state = state;
  _running.SetPaused(state == RoutineState::Paused);
  if (state == RoutineState::Finished) _running.Stop();
}

Routine RoutineTask::Start(std::function<void()> onComplete) {
  return Drive(shared_from_this(), std::move(onComplete));
}

// Static, with the task as a parameter, so that the routine itself keeps the task alive when the
// caller drops its pointer.
Routine RoutineTask::Drive(TaskPtr task, std::function<void()> onComplete) {
  if (task->_state != RoutineState::Ready) {
    Log::Error("Unable to start coroutine in state: {0}",
               kStateNames.at(static_cast<std::size_t>(task->_state)));
    co_return;
  }
  // Set before the first step runs, since Pause() works only on a running task.
  task->_state = RoutineState::Running;
  base::TaskScope scope;
  task->_running = scope.Start(task->Run(std::move(task->_routine), std::move(onComplete)));
  // The first step may have paused or stopped the task before it had a handle.
  task->SetState(task->_state);
  co_await Until([task] { return task->_running.IsDone(); });
  // A routine that ended with an exception counts as stopped.
  task->Stop();
}

Routine RoutineTask::Run(Routine routine, std::function<void()> onComplete) {
  co_await routine;
  if (_state == RoutineState::Finished) co_return;
  // Finishing first frees the id, so `onComplete` can start another routine under it.
  Stop();
  if (onComplete) onComplete();
}

void RoutineTask::Stop() {
  // Makes the callback run once. A replaced task whose driver ends later cannot remove the newer
  // task of the same id.
  if (_state == RoutineState::Finished) return;
  const TaskPtr keepAlive = shared_from_this();
  SetState(RoutineState::Finished);
  if (_callback) _callback(_id);
}

void RoutineTask::Pause() {
  if (_state == RoutineState::Running) SetState(RoutineState::Paused);
}

void RoutineTask::Resume() {
  if (_state == RoutineState::Paused) SetState(RoutineState::Running);
}

void RoutineManager::OnCreate() {
  if (Scene::FindAll<RoutineManager>().size() > 1) return Owner().Destroy();
  Owner().KeepAcrossScenes();
}

TaskPtr RoutineController::StartRoutine(Routine routine, const std::string& id,
                                        std::function<void()> onComplete) {
  Scheduler& scheduler = TheScheduler();
  if (!scheduler.manager) return nullptr;
  if (!routine) {
    Log::Error("Coroutine is null");
    return nullptr;
  }
  TaskPtr task = MakeTask(std::move(routine), id);
  if (!id.empty()) {
    // The earlier task removes the id as it stops, so this must come before the new task is
    // stored.
    if (const TaskPtr earlier = scheduler.tasks[id]) earlier->Stop();
    scheduler.tasks[id] = task;
  }
  // Started after it is stored: a routine that ends in its first step then finds its id in the map
  // and removes it.
  scheduler.manager->StartRoutine(task->Start(std::move(onComplete)));
  return task;
}

void RoutineController::Remove(const std::string& id) { TheScheduler().tasks.erase(id); }

void RoutineController::AddRoutineToQueue(Routine routine, const std::string& group) {
  Scheduler& scheduler = TheScheduler();
  if (group.empty() || !scheduler.manager) return;
  const auto [entry, isNew] = scheduler.queues.try_emplace(group, std::make_shared<Queue>());
  entry->second->waiting.push_back(std::move(routine));
  // An existing queue already has a routine that works through it. A new one gets its routine only
  // after the push, as an empty queue would end at once.
  if (isNew) scheduler.manager->StartRoutine(ProcessQueuedRoutines(group, entry->second));
}

void RoutineController::WhenAll(std::vector<Routine> routines, const std::string& group,
                                GroupCallback onComplete) {
  Scheduler& scheduler = TheScheduler();
  if (scheduler.packs.contains(group) || !scheduler.manager) return;
  const auto pack = scheduler.packs[group] = std::make_shared<Pack>();
  for (Routine& routine : routines) pack->tasks.push_back(MakeTask(std::move(routine)));
  StartRoutine(ProcessPackedRoutines(pack, group, std::move(onComplete)));
}

void RoutineController::StopQueuedGroup(const std::string& group) {
  const auto& queues = TheScheduler().queues;
  // The entry stays until the processing routine wakes and finds nothing waiting. What is added
  // before that still runs in this queue.
  if (const auto found = queues.find(group); found != queues.end()) found->second->Stop();
  Log::Error("Queued coroutines are stopped");
}

void RoutineController::StopQueuedGroups() {
  // The map is emptied first, so a routine added while the old queues stop opens a new queue.
  for (const auto& [group, queue] : std::exchange(TheScheduler().queues, {})) queue->Stop();
  Log::Error("All queued coroutines are stopped");
}

void RoutineController::StopWhenAllGroup(const std::string& group) {
  const auto& packs = TheScheduler().packs;
  if (const auto found = packs.find(group); found != packs.end()) {
    // Set before the tasks stop, so that their end is not taken for completion and `onComplete` is
    // not called.
    found->second->stopped = true;
    for (const TaskPtr& task : found->second->tasks) task->Stop();
  }
  Log::Error("Packed coroutines are stopped");
}

void RoutineController::StopWhenAllGroups() {
  for (const auto& [group, pack] : TheScheduler().packs) StopWhenAllGroup(group);
  TheScheduler().packs.clear();
  Log::Error("All packed coroutines are stopped");
}

void RoutineController::StopAllRoutines() {
  Scheduler& scheduler = TheScheduler();
  if (!scheduler.manager) return;
  // Queues and packs leave the maps here, because the routines that would remove them are stopped
  // below. A queue left behind would accept routines that nothing runs.
  StopQueuedGroups();
  StopWhenAllGroups();
  scheduler.tasks.clear();
  scheduler.manager->StopAllRoutines();
  Log::Error("All coroutines are stopped");
}
