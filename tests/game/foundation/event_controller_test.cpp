/*
 * Drives the static event bus through its add, raise and remove calls and reads the outcome from
 * two places: what each Listener heard, and what the log of the TestRun holds. Nearly all the
 * tests raise the same message, so each one depends on a fresh TestRun in the fixture. Payloads
 * outlive the handlers that took them, which is why several tests subscribe late with the replay
 * flag set to see what the bus kept.
 */
#include "game/foundation/event_controller.h"

#include <gmock/gmock.h>

#include "tests/support/test_run.h"

namespace {

using testing::ElementsAre;
using Bus = EventController;

constexpr EventMessage kMessage = EventMessage::OnLevelCountUpdated;

struct Listener : base::Trackable {
  void None() { heard.emplace_back("none"); }
  void Number(int number) { heard.push_back(std::to_string(number)); }
  void Text(const std::string& text) { heard.push_back(text); }
  void Fail() { throw std::runtime_error("broken handler"); }
  void FailThree(int, int, int) { Fail(); }

  std::vector<std::string> heard;
};

struct EventBus : testing::Test {
  support::TestRun run;
  Listener first, second;
};

TEST_F(EventBus, KeepsTheLastPayloadThatFoundAHandler) {
  Bus::Invoke(kMessage, 1);
  Bus::AddListener(kMessage, &first, &Listener::Number, true);
  Bus::Invoke(kMessage, 7);
  Bus::RemoveListener(kMessage, &first, &Listener::Number);
  Bus::Invoke(kMessage, 8);
  // The replay brings 7: 1 and 8 were raised while nobody listened, so neither became the kept
  // payload.
  Bus::AddListener(kMessage, &second, &Listener::Number, true);

  EXPECT_THAT(first.heard, ElementsAre("7"));
  EXPECT_THAT(second.heard, ElementsAre("7"));
}

TEST_F(EventBus, HoldsAHandlerOnce) {
  Bus::AddListener(kMessage, &first, &Listener::None);
  // Adding a handler that is already held still returns true, but logs it and leaves one entry, so
  // the raise is heard once.
  EXPECT_TRUE(Bus::Add(kMessage, &first, &Listener::None));
  Bus::Invoke(kMessage);

  EXPECT_THAT(first.heard, ElementsAre("none"));
  EXPECT_TRUE(run.log.Has("Already exist"));
}

TEST_F(EventBus, RefusesOtherSignaturesUntilTheLastHandlerIsGone) {
  Bus::AddListener(kMessage, &first, &Listener::Text);
  EXPECT_FALSE(Bus::Add(kMessage, &second, &Listener::Number));
  Bus::RemoveListener(kMessage, &second, &Listener::Number);
  Bus::Invoke(kMessage, 5);

  EXPECT_TRUE(run.log.Has("Subscribe! Signatures do not match"));
  EXPECT_TRUE(run.log.Has("Remove! Signatures do not match"));
  EXPECT_TRUE(run.log.Has("Invoke! Signatures do not match: incoming - int <> source - "));
  EXPECT_TRUE(first.heard.empty());

  // One argument that fits the first of three is no mismatch, but the call fails all the same.
  Bus::AddListener(EventMessage::OnBannerShown, &first, &Listener::FailThree);
  Bus::Invoke(EventMessage::OnBannerShown, 1);
  EXPECT_TRUE(run.log.Has("cannot be called with 1 argument"));

  Bus::RemoveAll();
  Bus::AddListener(kMessage, &second, &Listener::Number, true);
  // The raise of 5 met a Text handler and was refused, yet it found a handler and so became the
  // kept payload. RemoveAll clears the handlers and with them the signature, but not that payload,
  // so a Number handler can now subscribe and gets 5.
  EXPECT_THAT(second.heard, ElementsAre("5"));
}

TEST_F(EventBus, AnExceptionEndsTheDeliveryAndEscapesOnlyLongRaises) {
  Bus::AddListener(kMessage, &first, &Listener::None);
  Bus::AddListener(kMessage, &first, &Listener::Fail);
  Bus::AddListener(kMessage, &second, &Listener::None);
  Bus::Invoke(kMessage);
  // Handlers run in the order they were added: None is heard, Fail throws, and second is not
  // reached.
  EXPECT_EQ(first.heard.size(), 1u);
  EXPECT_TRUE(second.heard.empty());
  EXPECT_TRUE(run.log.Has("broken handler"));

  Bus::AddListener(EventMessage::OnServerResponse, &first, &Listener::FailThree);
  EXPECT_THROW(Bus::Invoke(EventMessage::OnServerResponse, 1, 2, 3), std::runtime_error);
}

TEST_F(EventBus, DropsTheHandlersOfADestroyedOrNamedObject) {
  auto gone = std::make_unique<Listener>();
  Bus::AddListener(kMessage, gone.get(), &Listener::None);
  Bus::AddListener(kMessage, &first, &Listener::None);
  Bus::AddListener(kMessage, &second, &Listener::None);
  gone.reset();
  Bus::Invoke(kMessage);

  Bus::CheckSceneSubscribers();
  Bus::CheckSubscriber(&first);
  Bus::Invoke(kMessage);

  EXPECT_EQ(run.log.Count("Unsubscribed Method"), 1);
  EXPECT_EQ(first.heard.size(), 1u);
  // The first raise reaches first and second, the last one only second, so CheckSceneSubscribers
  // leaves living listeners in place.
  EXPECT_EQ(second.heard.size(), 2u);
}

}  // namespace
