/*
 * Checks that a Node is a reusable description of a tree of objects. BuildUnder turns it into real
 * objects below a given parent and fills the handles named with As. The tests build one
 * description several times, or change a copy, and check that neither affects the other results.
 */
#include "engine/ui/node.h"

#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "tests/support/engine/test_engine.h"

namespace engine {
namespace {

struct Mark : Component {};

// Receives the handles: As takes a pointer to one of these members and finds the Holder above the
// built tree.
struct Holder : Component {
  Handle<Object> inner;
  Handle<Mark> mark;
};

// A tree that wires the handles of the component above it is kept and built more than once.
TEST(Nodes, AKeptTreeWiresTheHolderOfEachBuild) {
  support::TestEngine engine;
  const Node kept = Node("Outer").Children({
      Node("Inner").As(&Holder::inner),
      Node("Marked").Children({Node("Deep").With<Mark>()}).As(&Holder::mark),
  });
  Holder* holders[2];
  for (Holder*& holder : holders) {
    holder = &Scene::Create("Root", [&](Object& root) {
                // The Holder must be there before the build, which looks for it.
                root.Add<Holder>();
                kept.BuildUnder(root);
              }).Get<Holder>();
  }
  for (Holder* holder : holders) {
    ASSERT_TRUE(holder->inner);
    ASSERT_TRUE(holder->mark);
    EXPECT_EQ(holder->inner->Name(), "Inner");
    EXPECT_TRUE(holder->inner->IsWithin(holder->Owner()));
    EXPECT_EQ(holder->mark->Owner().Name(), "Deep");
    EXPECT_TRUE(holder->mark->Owner().IsWithin(holder->Owner()));
  }
  // Each build wires its own objects, so the description keeps nothing from an earlier one.
  EXPECT_NE(holders[0]->inner.Get(), holders[1]->inner.Get());

  Object& lone = Scene::Create("Lone");
  // Nothing above this tree has a Holder, so the build throws and does not leave the handles
  // unset.
  EXPECT_THROW(kept.BuildUnder(lone), base::AbsentError);
}

// Copies share their steps until one of them takes another.
TEST(Nodes, ACopyThatTakesAStepLeavesTheOriginalAsItWas) {
  support::TestEngine engine;
  const Node narrow = Node("Bar").Size(10, 10);
  Node wide = narrow;
  // The later size wins over the copied one.
  wide.Size(30, 10).Named("Wide");
  Object& root = Scene::Create("Root");
  EXPECT_EQ(narrow.BuildUnder(root).SizeDelta(), (Vec2{10, 10}));
  EXPECT_EQ(wide.BuildUnder(root).SizeDelta(), (Vec2{30, 10}));
  EXPECT_EQ(Node(narrow).BuildUnder(root).Name(), "Bar");
}

}  // namespace
}  // namespace engine
