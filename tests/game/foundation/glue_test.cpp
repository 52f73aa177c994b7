// The consent gate, the performance tuner's start and scene timings, and the menu's social login
// button.

#include <gmock/gmock.h>

#include "base/text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/popup.h"
#include "game/foundation/att_init.h"
#include "game/foundation/fb_controller.h"
#include "game/foundation/performance_tuner_controller.h"
#include "game/foundation/test_logic.h"
#include "tests/support/engine/test_engine.h"
#include "tests/support/sdk/test_services.h"

namespace {

using namespace engine;
using testing::ElementsAre;

class Glue : public testing::Test {
 protected:
  // The services are created in the body, once the engine stands, and are optional so that a test
  // can take them down around a restart.
  Glue() { services.emplace(); }

  support::TestEngine game;
  std::optional<support::TestServices> services;
};

TEST_F(Glue, TheConsentGateOpensAtOnceAndClearsItsPopupsAway) {
  const auto consentPopup = [](Object& root) {
    root.Add<Canvas>(1);
    root.Add<Popup>();
  };
  EXPECT_FALSE(ATTInit::Ready());
  ATTInit& gate = Scene::Create("ATTInit").Add<ATTInit>();
  // No frame runs between adding the component and this check, so the gate must open while it is
  // being added.
  EXPECT_TRUE(ATTInit::Ready());

  // The gate is not China's for iOS here, so the first popup is the one it chooses.
  for (const bool chosenShown : {true, false}) {
    SCOPED_TRACE(chosenShown);
    const Handle<Popup> chosen = &Popup::Create(consentPopup);
    const Handle<Popup> other = &Popup::Create(consentPopup);
    // The popup that is not chosen stays inactive in both passes, and has to be cleared all the
    // same.
    other->Owner().SetActive(false);
    chosen->Owner().SetActive(chosenShown);
    if (chosenShown) chosen->Show();
    game.Advance(1s);

    gate.ATTpopup = chosen;
    gate.ATTpopupCH = other;
    gate.SetReady();
    // A popup on show is hidden first and is still there at this point; the handles turn false
    // once the second below has passed.
    if (chosenShown) EXPECT_EQ(chosen->CurrentState(), Popup::State::Hiding);
    game.Advance(1s);
    EXPECT_FALSE(chosen);
    EXPECT_FALSE(other);
  }
}

TEST_F(Glue, TheTunerStartsOnceAndTimesOnlyKnownScenes) {
  using Tuner = PerformanceTunerController;
  // Without a tuner in the scene there is nothing to record with, and the result is empty.
  EXPECT_FALSE(Tuner::StartLoadingScene(Tuner::Scene::AssetsScenesMainscene));
  const Handle<Object> first = &Scene::Create("Tuner");
  first->Add<Tuner>();
  game.Frame();
  const Handle<Object> second = &Scene::Create("Tuner again");
  second->Add<Tuner>();
  game.Frame();
  game.Frame();
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);

  const auto known = Tuner::StartLoadingScene(Scene::ActiveName());
  // A name that matches no known scene still starts a recording and returns a value, but under
  // scene 0. Known scenes are sent as their index plus one, which keeps 0 free: the scene with
  // index 0 is sent as 1.
  const auto unknown = Tuner::StartLoadingScene("MainScene");
  Tuner::StopLoadingScene(known);
  // An empty recording is ignored, so the calls below hold two starts but a single stop.
  Tuner::StopLoadingScene(std::nullopt);
  EXPECT_THAT(support::CallNames("tuner"),
              ElementsAre("Start", "StartRecordingLoadingTime", "StartRecordingLoadingTime",
                          "StopRecordingLoadingTime"));
  const auto starts = support::Calls("tuner", "StartRecordingLoadingTime");
  EXPECT_EQ(base::ToText(starts[0]["scene"]), std::to_string(Scene::ActiveIndex() + 1));
  EXPECT_EQ(base::ToText(starts[1]["scene"]), "0");
  EXPECT_EQ(base::ToText(starts[0]["state"]), "5");
  EXPECT_TRUE(unknown);
}

TEST_F(Glue, TheSocialButtonFollowsRemoteConfiguration) {
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    services->remoteConfig.values = {{"fb_bt_active", shown ? "true" : "false"}};
    TestLogic::Instance().Init();
    ASSERT_TRUE(game.RunUntil([] { return TestLogic::Instance().Initialized(); }));

    Object& button = Scene::Create("Button");
    Object& level = Scene::Create("Level");
    level.SetPosition({30, 40});
    auto& controller = Scene::Create("FBController").Add<FBController>();
    controller.fbButton = &button;
    controller.Level = &level;
    game.Frame();
    EXPECT_EQ(button.ActiveSelf(), shown);
    // Only x moves: from 30 to -100 beside a shown button, or to 0 without one, while y stays 40.
    EXPECT_EQ(level.Position(), (Vec2{shown ? -100.0F : 0.0F, 40}));
    // The services go before the engine restarts and come back after it, so the second pass reads
    // its own remote value from a clean start.
    services.reset();
    game.Restart();
    services.emplace();
  }
}

}  // namespace
