/*
 * Runs small routines frame by frame through the controller and checks the order in which they
 * start, end and report. Step and Note write to one shared list, so that list shows how routines
 * interleave and which callbacks ran. The tests cover the ways the controller ties routines
 * together: by a name, in a queue, and as a pack that completes as one. Each waits for more frames
 * than its routines need, so that a line missing from the list means a routine was stopped and not
 * merely late.
 */
#include "game/foundation/routine_controller.h"

#include <gmock/gmock.h>

#include "tests/support/engine/test_engine.h"

namespace {

using testing::ElementsAre;

class Routines : public testing::Test {
 protected:
  // Notes its start, then its end a number of frames later.
  Routine Step(std::string name, int frames = 2) {
    // The body does not run when Step is called, only once the controller starts it: the queue
    // test creates three at once, and B still starts after A has ended. The name is taken by value
    // so that it lives as long as the routine.
    heard.push_back(name + " starts");
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    heard.push_back(name + " ends");
  }

  std::function<void()> Note(std::string what) {
    return [this, what = std::move(what)] { heard.push_back(what); };
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) game.Frame();
  }

  support::TestEngine game;
  std::vector<std::string> heard;
};

TEST_F(Routines, ANameInUseStopsTheEarlierRoutine) {
  const auto first = RoutineController::StartRoutine(Step("A", 5), "name", Note("A done"));
  const auto second = RoutineController::StartRoutine(Step("B"), "name", Note("B done"));
  // Eight frames outlast the five of A, so A would have ended here had the second start not
  // stopped it.
  Frames(8);

  // A stopped routine also counts as finished, but its completion callback is skipped.
  EXPECT_EQ(first->State(), RoutineState::Finished);
  EXPECT_THAT(heard, ElementsAre("A starts", "B starts", "B ends", "B done"));
  EXPECT_EQ(RoutineController::StartRoutine(Routine()), nullptr);
  EXPECT_TRUE(game.log.Has("Coroutine is null"));
}

TEST_F(Routines, APausedRoutineWaitsAndAStoppedOneNeverCompletes) {
  int stops = 0;
  auto task = std::make_shared<RoutineTask>(Step("A", 3), "", [&](const std::string&) { ++stops; });
  // Start wraps the task in a routine that the controller has to run; the task keeps control of it
  // through Pause, Resume and Stop.
  auto started = RoutineController::StartRoutine(task->Start(Note("A done")));
  Frames(1);
  task->Pause();
  Frames(10);
  EXPECT_THAT(heard, ElementsAre("A starts"));
  task->Resume();
  Frames(5);
  EXPECT_THAT(heard, ElementsAre("A starts", "A ends", "A done"));

  // A finished task cannot start again, and its callback is not called twice.
  task->Stop();
  // The one call came when the routine ended by itself, so this callback reports a normal end too,
  // and the late Stop adds nothing.
  EXPECT_EQ(stops, 1);
  RoutineController::StartRoutine(task->Start());
  Frames(1);
  EXPECT_TRUE(game.log.Has("Unable to start coroutine in state: Finished"));

  const auto stopped = RoutineController::StartRoutine(Step("B", 3), "", Note("B done"));
  Frames(1);
  stopped->Stop();
  Frames(5);
  EXPECT_THAT(heard, ElementsAre("A starts", "A ends", "A done", "B starts"));
}

TEST_F(Routines, AQueueRunsItsRoutinesInTurnAndRunsAgainOnceEmpty) {
  for (const char* name : {"A", "B", "C"}) RoutineController::AddRoutineToQueue(Step(name), "q");
  // Three routines of two frames need six, and the rest leaves room for the handover between them.
  Frames(12);
  EXPECT_THAT(heard, ElementsAre("A starts", "A ends", "B starts", "B ends", "C starts", "C ends"));

  heard.clear();
  RoutineController::AddRoutineToQueue(Step("D"), "q");
  Frames(5);
  EXPECT_THAT(heard, ElementsAre("D starts", "D ends"));

  heard.clear();
  RoutineController::AddRoutineToQueue(Step("E", 5), "q");
  RoutineController::AddRoutineToQueue(Step("F"), "q");
  Frames(1);
  // Stops the routine that is running and drops those behind it: E never ends and F never starts.
  RoutineController::StopQueuedGroup("q");
  Frames(10);
  EXPECT_THAT(heard, ElementsAre("E starts"));
}

TEST_F(Routines, APackCompletesOnceAndThenFreesItsName) {
  std::vector<std::string> packs;
  const auto pack = [&](std::string name, int frames) {
    std::vector<Routine> routines;
    routines.push_back(Step(name + "1", frames));
    // The second routine takes two frames longer, so the pack can only complete with its slowest
    // member.
    routines.push_back(Step(name + "2", frames + 2));
    RoutineController::WhenAll(std::move(routines), "pack",
                               [&](const std::string& group) { packs.push_back(group); });
  };
  pack("A", 2);
  pack("B", 2);  // the name is taken
  Frames(8);
  // Nothing of B is heard: a pack whose name is in use is turned away whole, and the running one
  // goes on undisturbed.
  EXPECT_THAT(heard, ElementsAre("A1 starts", "A2 starts", "A1 ends", "A2 ends"));
  EXPECT_THAT(packs, ElementsAre("pack"));

  heard.clear();
  pack("C", 2);
  Frames(8);
  EXPECT_THAT(heard, ElementsAre("C1 starts", "C2 starts", "C1 ends", "C2 ends"));
  EXPECT_THAT(packs, ElementsAre("pack", "pack"));

  // A stopped pack never completes.
  heard.clear();
  pack("D", 3);
  Frames(1);
  RoutineController::StopWhenAllGroups();
  Frames(8);
  EXPECT_THAT(heard, ElementsAre("D1 starts", "D2 starts"));
  EXPECT_THAT(packs, ElementsAre("pack", "pack"));
  EXPECT_TRUE(game.log.Has("All packed coroutines are stopped"));
}

}  // namespace
