/*
 * Puts a wrench button on the menu that builds a new panel at each click. A gate round the button
 * follows test mode frame by frame. Building the panel also points the menu's fields at the new
 * objects, so its click handlers work with the panel that was opened last.
 */
#include "game/scenes/debug_panel.h"

#include "game/foundation/test_logic.h"
#include "game/play/menu_logic.h"
#include "game/play/user_id_setter.h"
#include "game/scenes/popup_frame.h"

using namespace engine;
using namespace theme;

namespace {

class TestModeGate final : public Component {
 private:
  // The gate sits on the wrapper, which stays active. On the button itself it would get no more
  // updates once it had switched the button off.
  void OnUpdate() override {
    Owner().Children().at(0)->SetActive(TestLogic::Instance().InTestMode());
  }
};

Node LevelField(MenuLogic& menu) {
  constexpr std::size_t kMostDigits = 6;
  return Panel("LevelField", {.color = kPaperShade, .radius = 36})
      .Size(kContentWidth, kTouchSize)
      .With<Box>(BoxStyle{.color = kSecondary.top, .radius = 36, .rim = 4})
      .With<TextField>(kMostDigits)
      .As(menu.selectedLevelText)
      .Children({
          Label("Prompt", "DEBUG_LEVEL", kCardCaption).Fill(24),
          PlainLabel("Typed", "", {.size = 60, .color = kInk}).Fill(24),
      })
      .Do([](Object& field) {
        // Prompt and typed text fill the same place. Typing "12" hides the prompt and shows 12,
        // and emptying the field brings the prompt back.
        field.Get<TextField>().Displayed += [&field](const std::string& typed) {
          field.FindChild("Prompt")->SetActive(typed.empty());
          field.FindChild("Typed")->Get<Text>().SetText(typed);
        };
      });
}

void OpenPanel(MenuLogic& menu) {
  Popup::Create([&menu](Object& root) {
    menu.DebugButtonsContainer = root;
    BuildPopup(
        root, {"DebugPanel"},
        {
            PopupTitle("DEBUG_TITLE"),
            PlainLabel("UserId", "", kCardCaption).Size(kContentWidth, 64).Do([](Object& label) {
              label.Add<UserIDSetter>().userIdText = label.Get<Text>();
            }),
            LevelField(menu),
            TextButton("SkipTo", "DEBUG_SKIP", kPrimary)
                .On(&Button::Clicked, {&menu, &MenuLogic::OnSkipLevelsClick})
                .Do(HidesPopup),
            TextButton("ClearData", "DEBUG_CLEAR", kDanger)
                .On(&Button::Clicked, {&menu, &MenuLogic::OnClearDataClick})
                .Do(HidesPopup),
            CloseButton().Do(HidesPopup),
        });
  }).Show();
}

}  // namespace

Node ShownInTestMode(Node content) {
  return Node("TestModeOnly")
      .Size(kTouchSize, kTouchSize)
      .With<TestModeGate>()
      .Children({content.Inactive()});
}

void AddDebugPanel(Object& menuView, MenuLogic& menu) {
  // The click handler keeps the menu by reference and uses it at each click, so the menu must live
  // as long as the button.
  ShownInTestMode(
      IconButton("Debug", "wrench").On(&Button::Clicked, {&menu, [&menu] { OpenPanel(menu); }}))
      .At(kBottomLeft, {kMargin, 56})
      .BuildUnder(menuView);
}
