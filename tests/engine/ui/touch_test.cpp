/*
 * Drives fingers, the wheel and keys through the engine's input and checks what the UI objects
 * beneath them report. Many nodes are centred on kMiddle, so the edge of such a node lies half its
 * size away and an offset tells what a touch lands on. Handlers append to one list of strings,
 * which makes the order of events across objects part of what is checked.
 */
#include <gmock/gmock.h>

#include "engine/ui/controls.h"
#include "engine/ui/game_events.h"
#include "engine/ui/image.h"
#include "engine/ui/popup.h"
#include "tests/engine/ui/ui_test_base.h"

namespace {

using namespace engine;
using namespace std::chrono_literals;
using testing::ElementsAre;

class Touches : public UiTest {
 protected:
  Button& Recorded(Node node) {
    auto& button = Place<Button>(std::move(node));
    const std::string name = button.Owner().Name();
    button.Pressed += [this, name] { heard.push_back("press " + name); };
    button.Clicked += [this, name] { heard.push_back("click " + name); };
    return button;
  }

  std::vector<std::string> heard;
};

void Dialog(Object& root) {
  root.Add<Canvas>(1);
  root.Add<Popup>();
  Build(root, {Node("Ok").Size(200, 200).At({0, 500}).With<Button>()});
}

TEST_F(Touches, ADragAPinchAWheelTurnOrACancelledTouchIsNeverATap) {
  auto& picture = Place<TapDetector>(Node("Picture").Size(800, 500));
  std::vector<Pointer> taps;
  picture.Tapped += [&](const Pointer& tap) { taps.push_back(tap); };

  app.Drag(kMiddle, kMiddle + Vec2{100, 0});
  app.Pinch(kMiddle, 100, 104);
  // The plus turns each lambda into a plain function pointer, so the braced list has one element
  // type. In the last case the finger leaves and the release comes where it was pressed, so
  // comparing the two ends alone would take it for a tap.
  for (const auto spoil : {+[] { Input::Wheel({}, 1); }, +[] { Input::CancelAll(); },
                           +[] { Input::Move(0, {0, 0}); }}) {
    Input::Press(0, kMiddle);
    spoil();
    Input::Release(0, kMiddle);
    app.Frame();
  }
  EXPECT_TRUE(taps.empty());

  // A trembling finger taps, and so does one that is down for less than a frame.
  app.Drag(kMiddle, kMiddle + Vec2{10, 0});
  Input::Press(0, kMiddle);
  Input::Release(0, kMiddle);
  app.Frame();
  ASSERT_EQ(taps.size(), 2U);
  EXPECT_EQ(taps[0].touched.Get(), &picture.Owner());
  // The tap carries the point where the finger lifted, 10 units from the picture's centre.
  EXPECT_EQ(ScreenToLocal(picture.Owner(), taps[0].position), (Vec2{10, 0}));
}

TEST_F(Touches, TheWheelActsOutAPinchThatStaysOnItsObject) {
  const Object& picture = Place<WheelPinch>(Node("Picture").Size(800, 500)).Owner();
  for (const float turns : {2.0F, -1.0F}) {
    app.Wheel(kMiddle + Vec2{399, 0}, turns);
    float spread = 0;
    std::optional<float> lastGap;
    for (int frame = 0; frame < 50; ++frame) {
      app.Frame();
      const auto touches = Input::Touches();
      if (touches.empty()) {
        lastGap.reset();
        continue;
      }
      EXPECT_TRUE(picture.WorldRect().Contains(touches.at(1).position));
      const float gap = Distance(touches[0].position, touches[1].position);
      // The first frame of a pinch adds nothing, because value_or falls back on its own gap, and
      // the reset keeps the jump between two pinches out of the sum. Two turns must give 300.
      spread += gap - lastGap.value_or(gap);
      lastGap = gap;
    }
    EXPECT_FLOAT_EQ(spread, turns * 150);
    EXPECT_TRUE(Input::Touches().empty());
  }
}

TEST_F(Touches, TheButtonInFrontClicksWhenTheFingerLiftsOverIt) {
  Recorded(Node("Back").Size(600, 600));
  Button& front = Recorded(Node("Front").Size(200, 200));

  app.Drag(kMiddle, kMiddle + Vec2{50, 0});
  // The finger lifts 200 from the middle, past Front's edge at 100 but still over Back, and
  // neither button clicks.
  app.Drag(kMiddle, kMiddle + Vec2{200, 0});
  EXPECT_THAT(heard, ElementsAre("press Front", "click Front", "press Front"));

  heard.clear();
  app.Advance(1s);
  app.Drag(kMiddle + Vec2{99, 0}, kMiddle + Vec2{99, 0});
  // A button that is not interactable still stops the tap, while an inactive one lets it through,
  // so Back is heard once.
  front.SetInteractable(false);
  app.TapAt(kMiddle);
  front.Owner().SetActive(false);
  app.TapAt(kMiddle);
  EXPECT_THAT(heard, ElementsAre("press Front", "click Front", "press Back", "click Back"));
  EXPECT_EQ(front.Owner().Scale(), (Vec2{1, 1}));
}

TEST_F(Touches, WhatIsClippedOrOnADisabledCanvasCannotBeTouched) {
  Build(screen, {Node("Frame").Size(100, 100).With<Clip>().Children(
                    {Node("Wide").Size(900, 100).With<Button>()})});
  EXPECT_EQ(Raycast(kMiddle).size(), 1U);
  EXPECT_TRUE(Raycast(kMiddle + Vec2{60, 0}).empty());
  screen.Get<Canvas>().SetEnabled(false);
  EXPECT_TRUE(Raycast(kMiddle).empty());
}

TEST_F(Touches, TheCanvasFitsAnyWindow) {
  const Object& corner = Node("Corner").At(kTopRight, {}).BuildUnder(screen);
  const Object& backdrop = Place<WindowFill>(Node("Backdrop")).Owner();
  // In the 2000 by 960 window the canvas stays 540 wide and centred, so its right edge is at 1000
  // + 270 = 1270.
  const std::pair<Vec2, Vec2> cases[] = {
      {{540, 960}, {540, 960}}, {{2000, 960}, {1270, 960}}, {{270, 2000}, {270, 2000}}};
  for (const auto& [window, expected] : cases) {
    Application::SetScreenSize(window);
    app.Frame();
    EXPECT_EQ(corner.WorldPosition(), expected);
    EXPECT_EQ(backdrop.WorldRect(), (Rect{{}, window}));
  }
}

TEST_F(Touches, APopupIsModalUntilItHasHiddenAndDeafWhileItMoves) {
  Recorded(Node("Behind").Size(200, 200));
  Popup::Register("Dialog", Dialog);
  const Handle<Popup> popup = Popup::Show("Dialog");
  EXPECT_EQ(&Popup::Show("Dialog"), popup.Get());
  popup->Shown += [&] { heard.emplace_back("shown"); };
  popup->Hiding += [&] { heard.emplace_back("hiding"); };
  popup->Hidden += [&] { heard.emplace_back("hidden"); };
  popup->Owner().FindInChildren<Button>()->Pressed += [&] {
    heard.emplace_back("ok");
    popup->Hide();
  };

  const Vec2 ok = kMiddle + Vec2{0, 500};
  // This tap comes while the popup is still moving in and is lost. After a second the popup is
  // shown, so the middle is blocked and Ok hides it. The next two taps fall into the hiding, when
  // Ok is deaf and Behind is still covered.
  app.TapAt(ok);
  app.Advance(1s);
  app.TapAt(kMiddle);
  app.TapAt(ok);
  app.TapAt(ok);
  app.TapAt(kMiddle);
  app.Advance(1s);
  EXPECT_FALSE(popup);
  app.TapAt(kMiddle);
  EXPECT_THAT(heard,
              ElementsAre("shown", "ok", "hiding", "hidden", "press Behind", "click Behind"));
  EXPECT_THROW(Popup::Show("Unknown"), base::AbsentError);
}

TEST_F(Touches, ControlsFollowTheFingerAndTheKeys) {
  auto& toggle = Place<Toggle>(Node("Toggle").Size(200, 200).At({0, 300}));
  auto& slider = Place<Slider>(Node("Slider").Size(400, 100));
  auto& field = Place<TextField>(Node("Field").Size(400, 100).At({0, -300}));

  app.Tap("Toggle");
  EXPECT_FALSE(toggle.IsOn());

  slider.SetRange(0, 4);
  // The point is 300 of 400 units along the slider, and 0.75 of the range 0 to 4 is 3.
  app.TapAt(kMiddle + Vec2{100, 0});
  EXPECT_FLOAT_EQ(slider.Value(), 3);
  app.Drag(kMiddle, {0, 0});
  EXPECT_EQ(slider.Value(), 0);

  app.Type("1я");
  // One erase removes the whole Cyrillic letter, which takes two bytes in UTF-8.
  Input::Erase();
  app.Type("2");
  Popup::Create(Dialog).Show();
  app.Type("covered");
  EXPECT_EQ(field.Value(), "12");
}

TEST_F(Touches, GameEventsArriveBeforeSendReturnsEvenAfterAListenerThrows) {
  GameEvents::Heard() += [](const std::string&) { throw std::runtime_error("deaf"); };
  GameEvents::Heard() += [&](const std::string& name) { heard.push_back(name); };
  GameEvents::Send("Found");
  EXPECT_THAT(heard, ElementsAre("Found"));
  EXPECT_TRUE(app.log.Has("deaf"));
}

}  // namespace
