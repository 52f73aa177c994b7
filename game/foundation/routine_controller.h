// Runs routines for code that is not a component: alone, one after another in a queue, or side by
// side in a pack. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/foundation/prelude.h"

enum class RoutineState { Ready, Running, Paused, Finished };

// Controls one routine. It is always held by a std::shared_ptr.
class RoutineTask : public std::enable_shared_from_this<RoutineTask> {
 public:
  // `callback` gets the id when the routine has ended or was stopped.
  RoutineTask(Routine routine, std::string id, std::function<void(const std::string&)> callback);

  RoutineState State() const { return _state; }
  void SetState(RoutineState state);

  // The routine that drives this one. `onComplete` is not called after Stop().
  Routine Start(std::function<void()> onComplete = {});
  void Stop();
  void Pause();
  void Resume();

 private:
  static Routine Drive(std::shared_ptr<RoutineTask> task, std::function<void()> onComplete);
  Routine Run(Routine routine, std::function<void()> onComplete);

  Routine _routine;
  std::string _id;
  std::function<void(const std::string&)> _callback;
  RoutineState _state = RoutineState::Ready;
  base::TaskHandle _running;
};

// The component on which the scheduler's routines run.
class RoutineManager : public Component {
 protected:
  void OnCreate() override;
};

class RoutineController {
 public:
  using GroupCallback = std::function<void(const std::string& group)>;

  // A routine that runs under the same id is stopped first. Null for an empty routine, and once
  // the manager has been destroyed.
  static std::shared_ptr<RoutineTask> StartRoutine(Routine routine, const std::string& id = {},
                                                   std::function<void()> onComplete = {});
  // Forgets the task of that id without stopping it.
  static void Remove(const std::string& id);

  static void AddRoutineToQueue(Routine routine, const std::string& group);
  // Ignored while a pack holds the name: until it has finished or StopWhenAllGroups().
  static void WhenAll(std::vector<Routine> routines, const std::string& group,
                      GroupCallback onComplete = {});

  static void StopQueuedGroup(const std::string& group);
  static void StopQueuedGroups();
  static void StopWhenAllGroup(const std::string& group);
  static void StopWhenAllGroups();
  static void StopAllRoutines();
};
