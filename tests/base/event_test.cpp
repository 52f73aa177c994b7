/*
 * Checks how delegates are named and compared, and what an event does when its handlers are
 * removed, destroyed or throw while it is raised. Listeners add amounts to a total, so one number
 * tells which handlers ran and how often.
 */
#include "base/event.h"

#include <gmock/gmock.h>

namespace base {
namespace {

struct Listener : Trackable {
  void Add(int amount) { total += amount; }
  void Subtract(int amount) { total -= amount; }
  int total = 0;
};

struct Shape : Trackable {
  virtual ~Shape() = default;
  virtual void Resize(int amount) { size = amount; }
  int size = 0;
};

struct Square : Shape {
  void Resize(int amount) override { size = amount * amount; }
};

// Reached through a virtual base, the method is called by way of a stub in the virtual table.
struct Tile : virtual Shape {
  void Resize(int amount) override { size = -amount; }
};

void Ignore(int /*amount*/) {}

TEST(Delegate, IsNamedByWhatItCalls) {
  Listener listener;
  Square square;
  EXPECT_EQ(Delegate<int>(&listener, &Listener::Add).Name(),
            "base::(anonymous namespace)::Listener::Add");
  // The pointer names Shape::Resize, but the name must be that of the override a call would reach.
  EXPECT_EQ(Delegate<int>(&square, &Shape::Resize).Name(),
            "base::(anonymous namespace)::Square::Resize");
  Tile tile;
  EXPECT_EQ(Delegate<int>(static_cast<Shape*>(&tile), &Shape::Resize).Name(),
            "base::(anonymous namespace)::Tile::Resize");
  EXPECT_EQ(Delegate<int>(&Ignore).Name(), "base::(anonymous namespace)::Ignore");
  // Only a part is compared, because the spelling of a lambda's type is up to the compiler; it
  // includes the function around it, here the test's.
  EXPECT_THAT(Delegate<int>([](int) {}).Name(), testing::HasSubstr("IsNamedByWhatItCalls"));
}

TEST(Event, HandlersCompareByTargetAndMethod) {
  Listener first;
  Listener second;
  Event<int> event;
  event += {&first, &Listener::Add};
  event += {&first, &Listener::Add};
  event.AddOnce({&second, &Listener::Add});
  event.AddOnce({&second, &Listener::Add});
  // Same target but another method: nothing matches, and the removal does nothing.
  event -= {&second, &Listener::Subtract};
  event.Raise(1);
  // Takes away one of the two equal handlers, so first gets 1 + 1 + 10 = 12, and second, added
  // once, 1 + 10 = 11.
  event -= {&first, &Listener::Add};
  event.Raise(10);
  EXPECT_EQ(first.total, 12);
  EXPECT_EQ(second.total, 11);
}

TEST(Event, IsRaisedFromASnapshotButSkipsATargetDestroyedMeanwhile) {
  auto doomed = std::make_unique<Listener>();
  const Handle<Listener> handle = doomed.get();
  Listener removed;
  Event<int> event;
  // Runs first and changes the event in mid-raise: the target of the second handler dies and the
  // list is emptied. The third still runs, being in the snapshot with its target alive.
  event += [&](int) {
    doomed.reset();
    event.Clear();
  };
  event += {doomed.get(), [](int) { ADD_FAILURE(); }};
  event += {&removed, &Listener::Add};
  event.Raise(1);
  EXPECT_EQ(removed.total, 1);
  EXPECT_FALSE(handle);
  // A handle to a destroyed target throws on use instead of reaching freed memory.
  EXPECT_THROW(handle->Add(1), AbsentError);
}

TEST(Event, OnlyRaiseEachGoesOnAfterAnException) {
  Listener listener;
  Event<int> event;
  event += [](int) { throw FormatError("bad"); };
  event += {&listener, &Listener::Add};
  EXPECT_THROW(event.Raise(1), FormatError);
  std::string reported;
  event.RaiseEach([&](const auto&, const auto& error) { reported = Describe(error); }, 10);
  // 10 and not 11: Raise stopped at the exception before it reached the listener, RaiseEach
  // reported it and went on.
  EXPECT_EQ(listener.total, 10);
  EXPECT_EQ(reported, "bad");
}

}  // namespace
}  // namespace base
