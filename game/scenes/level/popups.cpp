/*
 * Builds the popups of a level: win, lose, low health, policy and tutorial. Where a popup has a
 * logic component, the template adds it to the root first, because the nodes put their handles
 * into its fields as they are built. The win popup differs in that its nodes come from a recipe
 * that is kept and used again. For that reason they name fields of WinPopup by member pointer, and
 * not fields of one particular popup.
 */
#include "game/scenes/level/popups.h"

#include "base/runtime.h"
#include "engine/ui/game_events.h"
#include "game/foundation/test_logic.h"
#include "game/play/session/lose_popups.h"
#include "game/play/session/tutorial_logic.h"
#include "game/play/ui_helpers.h"
#include "game/play/win_popup.h"
#include "game/scenes/level/effects.h"
#include "game/scenes/popup_frame.h"

using namespace engine;
using namespace theme;

namespace {

// A grey place, which the medal lands on if it was earned.
Node MedalPlace(std::string name, std::string art, std::string key, float delay,
                Handle<Object> WinPopup::* medal) {
  // The medal is 4 larger than its place and so covers it completely when it is switched on. It
  // starts inactive, so an unearned one leaves the grey picture in view.
  constexpr float kSize = 216;
  return Node(name + "Place")
      .Size(360, 316)
      .Children({
          Panel("Place", {.color = kPaperShade, .radius = kSize})
              .Size(kSize, kSize)
              .At(kTop, {})
              .Children({
                  Icon(art, kSize * 0.6F, kInk.WithAlpha(0.2F)),
                  Medal(name, art, kSize + 4).Inactive().With<Animator>(PopIn(delay)).As(medal),
              }),
          Label("Caption", std::move(key), kCardCaption).Bottom(20, 56),
      });
}

Node Trophy() {
  // Unstacked keeps the prize out of the card's column, so it can stand across the top edge
  // without pushing the title down. The delays bring in the trophy first, then the stars, then the
  // sparkles.
  return Node("Prize")
      .At(kTop, {0, 150}, kCenter)
      .With<Unstacked>()
      .Children({
          Panel("Glow", {.color = kGold.WithAlpha(0.3F), .radius = 300, .blur = 320})
              .Size(520, 520),
          Icon("star", 120).At({-290, -10}).Rotated(18).With<Animator>(PopIn(0.3F)),
          Icon("star", 120).At({290, -10}).Rotated(-18).With<Animator>(PopIn(0.4F)),
          Icon("sparkle", 60, kGoldPale).At({-210, 170}).With<Animator>(PopIn(0.5F)),
          Icon("sparkle", 44, kGoldPale).At({225, 150}).With<Animator>(PopIn(0.6F)),
          Icon("trophy", 380).With<Animator>(PopIn(0.1F)),
      });
}

Node Rule(std::string art, std::string key, Color tint = kWhite) {
  // The text starts at 160, which is the badge's 128 and a space of 32.
  return Node("Rule")
      .Size(kContentWidth, 150)
      .Children({
          Panel("Badge", {.color = kPaperShade, .radius = 38})
              .Size(128, 128)
              .At(kLeft, {})
              .Children({Icon(std::move(art), 84, tint)}),
          Label("Text", std::move(key), {.size = 40, .color = kInk, .align = Align::Left})
              .Fill({.left = 160}),
      });
}

// The holder raises the container's top edge by this much.
constexpr float kHeadroom = 390;

// The win popup is made anew for each level, so its pieces are described once a run.
struct WinPopupRecipe {
  // These nodes outlive any one popup, so they must not hold handles to objects of a level. A
  // member pointer is matched with the WinPopup that is being built.
  std::vector<Node> content{
      Trophy(),
      Gap(0),
      Label("Title", "WIN_TITLE", {.size = 92, .color = kInk})
          .Size(620, 130)
          .With<CurvedText>(14.0F)
          .With<TextArkFixer>(),
      Label("Level", "WIN_LEVEL", {.size = 50, .color = kInkMuted})
          .Size(kContentWidth, 64)
          .As(&WinPopup::LevelNumberText),
      Gap(8),
      Row("Medals", 316, 0,
          {
              MedalPlace("LifeMedal", "heart", "WIN_NO_MISSES", 0.45F, &WinPopup::lifeMedal),
              MedalPlace("HintMedal", "bulb", "WIN_NO_HINTS", 0.65F, &WinPopup::hintMedal),
          }),
      TextButton("Next", "WIN_NEXT", kPrimary, "play")
          .Do(SendsOnClick("OnNextLevelClick"))
          .As(&WinPopup::PlayButton),
      CloseButton().As(&WinPopup::CloseButton),
  };
  // A sky of its own, because the level's screen is switched off behind it.
  Node backdrop = Backdrop();
  // A negative inset moves the top edge outwards, 390 above that of the parent.
  Node container = Node("Container").Fill({.top = -kHeadroom}).As(&WinPopup::container);
  // The two bursts mirror each other: they start at opposite sides and both lean towards the
  // middle.
  std::vector<Node> confetti{Confetti({-560, -200}, 68), Confetti({560, -200}, 112)};
};

}  // namespace

void WinPopupTemplate(Object& root) {
  // The recipe is made at the first win and read at each later one. It is const here because a
  // change would show in all the popups that follow.
  const WinPopupRecipe& recipe = base::Slot<WinPopupRecipe>();
  // Has to come before BuildPopup, as the recipe's nodes look for this component to fill in its
  // fields.
  root.Add<WinPopup>();
  Popup& popup = BuildPopup(root, {"WinPopup", "", kPopupOrder, recipe.backdrop}, recipe.content);
  popup.showSeconds = 0.4F;
  // Listeners know the event by this exact text, so the spelling has to stay as it is.
  popup.Shown += [] { GameEvents::Send("WinCanvasShowned"); };

  // BuildPopup has made the container by now, and the recipe's node is laid over it. Before that
  // call there would be nothing to find.
  recipe.container.ApplyTo(*root.FindChild("Container"));
  // Raising the top edge by 390 moves the container's middle up by 195. The first term takes that
  // back and the second lowers the card by another 120, to make room for the trophy: -195 - 120 =
  // -315.
  root.FindChild("Card")->SetPosition({0, -kHeadroom / 2 - 120});
  // The confetti goes under the root, so its place does not depend on the container's edges.
  Build(root, recipe.confetti);
}

void LosePopupTemplate(Object& root) {
  // The buttons get no click handlers here. The template only hands them to this component, which
  // has to be there before they are built.
  auto& choices = root.Add<LosePopup>();
  BuildPopup(
      root, {LosePopup::kName, "heart_broken"},
      {
          PopupTitle("LOSE_TITLE"),
          PopupText("LOSE_TEXT"),
          TextButton("TryAgain", "LOSE_TRY_AGAIN", kPrimary, "replay").As(choices.tryAgainBt),
          TextButton("Next", "WIN_NEXT", kSecondary, "next").As(choices.nextBt),
          TextButton("Menu", "LOSE_MENU", kQuiet, "home").As(choices.menuBt),
      });
}

void LowHealthPopupTemplate(Object& root) {
  // Countdown and spinner share the timer's place, and the spinner starts inactive. At 180 it runs
  // 10 outside the disc of 160.
  auto& offer = root.Add<HealthOverPopup>();
  BuildPopup(
      root, {HealthOverPopup::kName, "heart"},
      {
          PopupTitle("LOW_HEALTH_TITLE"),
          PopupText("LOW_HEALTH_TEXT"),
          Panel("Timer", {.color = kPaperShade, .radius = 80})
              .Size(160, 160)
              .Children({
                  PlainLabel("Countdown", "", {.size = 80, .color = kInk})
                      .Fill()
                      .As(offer.adCountdown),
                  Spinner("Waiting", 180, kSecondary.bottom).Inactive().As(offer.adPreloader),
              }),
          Gap(4),
          TextButton("Watch", "LOW_HEALTH_WATCH", kAccent, "video").As(offer.startAdBt),
          TextButton("Refuse", "LOW_HEALTH_REFUSE", kQuiet).As(offer.refuseBt),
      });
}

void PolicyPopupTemplate(Object& root) {
  // Unlike the tutorial's button, Accept is not given HidesPopup here, so closing is left to the
  // code that shows the popup.
  BuildPopup(root, {"PolicyPopup", "document"},
             {
                 PopupTitle("POLICY_TITLE"),
                 PopupText("POLICY_TEXT"),
                 LinkButton("Terms", "OPTIONS_WINDOW_TERMS"),
                 TextButton("Accept", "POLICY_ACCEPT", kPrimary, "check"),
             });
}

void TutorialPopupTemplate(Object& root) {
  Node zoom = Rule("zoom", "TUTORIAL_RULE_ZOOM", kSecondary.bottom);
  // Read each time the popup is built. The rule stays in the list below and is only switched off,
  // so that the order of the others does not depend on it.
  if (!TestLogic::PictureZoom()) zoom.Inactive();
  BuildPopup(root, {TutorialLogic::kPopupName, "logo"},
             {
                 PopupTitle("OPTIONS_WINDOW_TUTORIAL"),
                 Rule("hand", "TUTORIAL_RULE_TAP"),
                 Rule("heart", "TUTORIAL_RULE_LIVES"),
                 Rule("bulb", "TUTORIAL_RULE_HINT"),
                 zoom,
                 Gap(0),
                 TextButton("Ok", "TUTORIAL_OK", kPrimary).Do(HidesPopup),
             });
}
