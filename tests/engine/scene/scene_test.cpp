/*
 * Pins down the order of component callbacks, the handling of failures, routines, scene loads,
 * activity, anchored layout and component casts. Probe writes each callback into a string owned by
 * the test, and the tests compare that string with the expected sequence. Time moves only through
 * the engine's Frame and Advance, so what happens between frames can be told from what happens
 * within one.
 */
#include "engine/scene/scene.h"

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "engine/scene/game_time.h"
#include "tests/support/engine/test_engine.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using support::TestEngine;

// Records its life-cycle callbacks as words in a string that it only refers to. The string must
// outlive the component, which is why tests declare it before the engine: teardown still appends
// "disable" and "destroy".
class Probe : public Component {
 public:
  explicit Probe(std::string& calls) : _calls(calls) {}
  bool failing = false;

 private:
  void Note(std::string_view call) {
    // The call is noted before the throw, so a failing probe leaves the same record as a healthy
    // one.
    _calls.append(call).append(" ");
    if (failing) throw std::runtime_error("probe failed");
  }
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnStart() override { Note("start"); }
  void OnUpdate() override { Note("update"); }
  void OnLateUpdate() override { Note("late"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "pause" : "resume"); }
  void OnApplicationQuit() override { Note("quit"); }

  std::string& _calls;
};

// The flag is held by reference across the wait, so it must live until the routine finishes or is
// ended. The delay counts game time and therefore follows the time scale.
Routine SetAfter(bool& flag, base::Duration delay) {
  co_await GameTime(delay);
  flag = true;
}

TEST(Scene, DrivesTheLifeCycleAndDestroysAtTheEndOfTheFrame) {
  std::string calls;
  TestEngine engine;
  const Handle<Object> parent = Scene::Create("Parent", [&](Object& object) {
    object.AddChild("Child").Add<Probe>(calls);
    // Nothing is called while the builder runs; the callbacks wait until the tree is complete.
    EXPECT_EQ(calls, "");
  });
  engine.Frame();
  EXPECT_EQ(std::exchange(calls, {}), "create enable start update late ");

  parent->SetActive(false);
  engine.Frame();
  // The search passes over components on inactive objects.
  EXPECT_EQ(Scene::Find<Probe>(), nullptr);
  parent->SetActive(true);
  parent->Destroy();
  // Destroy only marks the object: its handle holds until the frame ends, and the probe still gets
  // that frame's update and late update.
  EXPECT_TRUE(parent);
  engine.Frame();
  // Reactivation gives "enable" but no second "start", which comes once in a component's life.
  EXPECT_EQ(calls, "disable enable update late disable destroy ");
  EXPECT_FALSE(parent);
}

TEST(Scene, AFailingComponentIsLoggedAndTheFrameGoesOn) {
  std::string failed;
  std::string calls;
  TestEngine engine;
  // The object is already active, so "create" and "enable" have run by the time the flag is set.
  // That leaves start, update and late to throw, hence three log entries; each failure does not
  // stop the next callback.
  Scene::Create("Bad").Add<Probe>(failed).failing = true;
  Scene::Create("Good").Add<Probe>(calls);
  engine.Frame();
  EXPECT_EQ(calls, failed);
  EXPECT_EQ(engine.log.Count("probe failed"), 3);
}

Routine FailAfter(base::Duration delay) {
  co_await GameTime(delay);
  throw std::runtime_error("routine failed");
}

TEST(Scene, AFailingRoutineIsLoggedAndTheOthersGoOn) {
  TestEngine engine;
  bool done = false;
  Component& component = Scene::Create("Object").Add<Component>();
  component.StartRoutine(FailAfter(1s));
  // This shares a component with a routine that fails at 1 s and must still finish at 2 s.
  component.StartRoutine(SetAfter(done, 2s));
  Scene::Create("Other").Add<Component>().StartRoutine(FailAfter(0s));
  engine.Advance(3s);
  EXPECT_TRUE(done);
  EXPECT_EQ(engine.log.Count("routine failed"), 2);
}

TEST(Scene, PauseStopsFramesAndQuitComesBeforeDestruction) {
  std::string calls;
  TestEngine engine;
  Scene::Create("Object").Add<Probe>(calls);
  engine.Engine().SetPaused(true);
  engine.Advance(1s);
  engine.Engine().SetPaused(false);
  // The second spent paused adds nothing to game time.
  EXPECT_EQ(Time::Now(), 0s);
  engine.Quit();
  // There is no "start" here because no frame ran, yet quitting still disables and destroys the
  // component.
  EXPECT_EQ(calls, "create enable pause resume quit disable destroy ");
}

TEST(Scene, RoutinesFollowTheTimeScaleAndEndWithDeactivation) {
  TestEngine engine;
  bool done = false;
  bool stopped = false;
  Scene::Create("Running").Add<Component>().StartRoutine(SetAfter(done, 1s));
  Component& other = Scene::Create("Stopped").Add<Component>();
  other.StartRoutine(SetAfter(stopped, 1s));
  other.Owner().SetActive(false);
  Time::SetScale(0);
  // At scale 0 the five seconds bring the routine no nearer to its end.
  engine.Advance(5s);
  Time::SetScale(2);
  // At scale 2 this makes 0.96 s of the one second needed, so the routine is one frame short.
  engine.Advance(480ms);
  EXPECT_FALSE(done);
  engine.Frame();
  EXPECT_TRUE(done);
  EXPECT_FALSE(stopped);
}

TEST(Scene, ALoadIsHeldUntilAllowedAndSparesKeptObjects) {
  TestEngine engine;
  const Handle<Object> old = Scene::Create("Old");
  const Handle<Object> kept = old->AddChild("Inner");
  // The object leaves its parent here, so the later destruction of Old does not take it along.
  kept->KeepAcrossScenes();
  Scene::Register("Main", [](Object& scene) { scene.AddChild("New"); });
  SceneLoad load = Scene::Load("Main", /*allowActivation=*/false);
  engine.Advance(1s);
  // A load that may not activate stops at kReady and leaves the old scene alive, however long it
  // waits.
  EXPECT_EQ(load.Progress(), SceneLoad::kReady);
  EXPECT_TRUE(old);

  load.SetAllowActivation(true);
  engine.Frame();
  EXPECT_FALSE(old);
  EXPECT_TRUE(kept);
  EXPECT_EQ(Scene::ActiveName(), "Main");
  EXPECT_NE(Scene::Root().FindChild("New"), nullptr);
}

// Activity is asked of every component in the walks of the life cycle, and every change of
// activity or of place anywhere above an object must show in its answer.
TEST(Scene, ActivityInTheHierarchyFollowsEveryChangeAbove) {
  std::string calls;
  TestEngine engine;
  Object* inner = nullptr;
  Object& outer = Scene::Create("Outer", [&](Object& object) {
    inner = &object.AddChild("Middle").AddChild("Inner");
    inner->Add<Probe>(calls);
    EXPECT_FALSE(inner->ActiveInHierarchy());
  });
  EXPECT_TRUE(inner->ActiveInHierarchy());
  Object& middle = *inner->Parent();
  middle.SetActive(false);
  EXPECT_FALSE(inner->ActiveInHierarchy());
  EXPECT_TRUE(outer.ActiveInHierarchy());
  // Keeping the object moves it out from under Middle, so it becomes active again and no longer
  // follows Outer.
  inner->KeepAcrossScenes();
  EXPECT_TRUE(inner->ActiveInHierarchy());
  outer.SetActive(false);
  EXPECT_TRUE(inner->ActiveInHierarchy());
  EXPECT_FALSE(middle.ActiveInHierarchy());
  EXPECT_EQ(calls, "create enable disable enable ");
}

TEST(Scene, AnchoredRectanglesFollowTheirParent) {
  TestEngine engine;
  Object& parent = Scene::Create("Parent");
  parent.SetSizeDelta({200, 100});
  parent.SetScale(2);
  Object& bar = parent.AddChild("Bar");
  bar.SetAnchors({0, 1}, {1, 1});
  bar.SetSizeDelta({-20, 30});
  bar.SetPosition({0, -15});
  // The parent covers 400 by 200 in the world, centred on zero. The bar stretches along its top
  // edge: (200 - 20) * 2 = 360 wide and 30 * 2 = 60 high. Its centre is 15 below the edge, at (50
  // - 15) * 2 = 70, so y runs from 40 to 100.
  EXPECT_EQ(bar.WorldRect(), (Rect{{-180, 40}, {180, 100}}));
  bar.SetWorldPosition({10, 10});
  // The parent's scale of 2 halves the world position.
  EXPECT_EQ(bar.LocalPosition(), (Vec2{5, 5}));
}

// Many classes of component, every third of them a Marked one.
class Marked : public Component {};
template <int N>
class Numbered : public std::conditional_t<N % 3 == 0, Marked, Component> {};

template <int From, int... N>
void AddNumbered(std::vector<std::unique_ptr<Component>>& made, std::integer_sequence<int, N...>) {
  (made.push_back(std::make_unique<Numbered<From + N>>()), ...);
}

// More classes than the cast's memory keeps, asked over and over: every answer stays right.
TEST(Scene, AComponentIsCastRightWhateverTheClassesAskedBefore) {
  std::vector<std::unique_ptr<Component>> components;
  AddNumbered<0>(components, std::make_integer_sequence<int, 150>{});
  // The two batches number the classes 0 to 299 without a gap, so a component's index equals its N
  // and the index % 3 test below holds.
  AddNumbered<150>(components, std::make_integer_sequence<int, 150>{});
  for (int round = 0; round < 3; ++round) {
    for (std::size_t index = 0; index < components.size(); ++index) {
      Component* component = components[index].get();
      EXPECT_EQ(As<Marked>(component) != nullptr, index % 3 == 0) << index;
      // The language's own cast serves as the reference for each answer.
      EXPECT_EQ(As<Marked>(component), dynamic_cast<Marked*>(component)) << index;
    }
  }
}

}  // namespace
}  // namespace engine
