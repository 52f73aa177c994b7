/*
 * Describes each popup as a list of widgets and hands it to BuildPopup, or to BuildCard for
 * RatingPopup, which opens and closes through its own component. The lists carry a contract:
 * callers find buttons by their order, so moving or inserting one changes which handler it gets.
 * Where a component needs one of the nodes, it is added to the root first and As() fills its
 * handle as the tree is described. Most buttons are left unwired here, and some popups also send a
 * game event once hidden.
 */
#include "game/scenes/popups.h"

#include "engine/ui/game_events.h"
#include "framework/review/store_review_popup.h"
#include "game/play/popup_tip.h"
#include "game/play/user_id_setter.h"
#include "game/scenes/popup_frame.h"

using namespace engine;
using namespace theme;

namespace {

// The two choices arrive as finished nodes, so the caller decides both their order and their look.
// The first button is the copy that is further on, not a fixed side: it is KeepServer in
// MergeServerAheadPopup and KeepDevice in MergeDeviceAheadPopup, and whoever wires them by order
// must allow for that.
void MergePopup(Object& root, std::string name, std::string textKey, Node further, Node behind) {
  BuildPopup(root, {std::move(name), "cloud"},
             {PopupTitle("MERGE_TITLE"), PopupText(std::move(textKey)), std::move(further),
              std::move(behind)});
}

Node KeepServer(ButtonLook look) { return TextButton("KeepServer", "MERGE_KEEP_SERVER", look); }
Node KeepDevice(ButtonLook look) { return TextButton("KeepDevice", "MERGE_KEEP_DEVICE", look); }

// Five stars, as many of them lit as the slider's value.
Node Stars() {
  // Taken from the review component, so that the row and the component that reads its slider agree
  // on the count.
  constexpr int kStars = StoreReviewPopup::kStars;
  constexpr float kPitch = 148;
  std::vector<Node> stars;
  for (int i = 0; i < kStars; ++i) {
    // Each plain star is centred in its own slot: the first at 0.5 * 148 = 74, the second at 222.
    // The lit star is its child and starts inactive, so that PopIn plays when it is switched on.
    stars.push_back(Icon("star_plain", 128, kPaperEdge)
                        .Named(fmt::format("Star{0}", i + 1))
                        .At(kLeft, {(static_cast<float>(i) + 0.5F) * kPitch, 0}, kCenter)
                        .Children({Icon("star", 132).With<Animator>(PopIn()).Inactive()}));
  }
  // Five slots of 148 make 740, which still fits the 760 that a card's content may take.
  return Node("Stars")
      .Size(kStars * kPitch, 170)
      .With<Slider>()
      .Children(stars)
      .Do([](Object& row) {
        row.Get<Slider>().Displayed += [&row](float value) {
          // The value is a copy that drops by one per star. For 3 the tests are 3 > 0, 2 > 0, 1 >
          // 0, 0 > 0, so three stars light up; a fraction rounds up, as 2.5 also lights three. The
          // front child is the lit star, so it must stay first.
          for (const auto& star : row.Children()) star->Children().front()->SetActive(value-- > 0);
        };
      });
}

}  // namespace

void SettingsPopup(Object& root) {
  auto& userId = root.Add<UserIDSetter>();
  // The small print has a negative gap because a link is 132 tall for the finger around a line of
  // only 56; without it the user id would sit far below. The id label starts empty and is filled
  // through userIdText.
  Popup& popup =
      BuildPopup(root, {"SettingsPopup"},
                 {
                     PopupTitle("OPTIONS_WINDOW_TITLE"),
                     Column("Switches", kContentWidth, 0,
                            {
                                SwitchRow("Sounds", "OPTIONS_WINDOW_SOUNDS", "sound"),
                                SwitchRow("Music", "OPTIONS_WINDOW_MUSIC", "music"),
                                SwitchRow("Vibration", "OPTIONS_WINDOW_VIBRATION", "vibration"),
                                Gap(12),
                            }),
                     TextButton("Tutorial", "OPTIONS_WINDOW_TUTORIAL", kQuiet, "help"),
                     TextButton("Play", "OPTIONS_WINDOW_PLAY_BUTTON", kPrimary, "play"),
                     TextButton("Exit", "OPTIONS_WINDOW_EXIT", kSecondary),
                     Column("SmallPrint", kContentWidth, -12,
                            {
                                LinkButton("Terms", "OPTIONS_WINDOW_TERMS"),
                                PlainLabel("UserId", "", {.size = 32, .color = kInkMuted})
                                    .Size(kContentWidth, 40)
                                    .As(userId.userIdText),
                            }),
                 });
  // Sent from Hidden and not from a button, so it does not depend on which button led to the
  // hiding.
  popup.Hidden += [] { GameEvents::Send("OnSettingsHided"); };
}

// Staying is the primary choice and comes first; leaving is the quiet second one.
void ExitPopup(Object& root) {
  Popup& popup = BuildPopup(root, {"ExitPopup", "door"},
                            {
                                PopupTitle("EXIT_TITLE"),
                                PopupText("EXIT_TEXT"),
                                TextButton("Cancel", "EXIT_CANCEL", kPrimary, "play"),
                                TextButton("Confirm", "EXIT_CONFIRM", kQuiet, "home"),
                            });
  popup.Hidden += [] { GameEvents::Send("OnExitHided"); };
}

// The alert order, 300, puts it above the shutter at 200, so it can be answered while the doors
// are closed.
void DisconnectPopup(Object& root) {
  BuildPopup(root, {"DisconnectPopup", "cloud_off", kAlertOrder},
             {
                 PopupTitle("DISCONNECT_TITLE"),
                 PopupText("DISCONNECT_TEXT"),
                 TextButton("Ok", "BUTTON_OK", kPrimary),
             });
}

void ComingSoonPopup(Object& root) {
  BuildPopup(root, {"ComingSoonPopup", "hourglass"},
             {
                 PopupTitle("COMING_SOON_TITLE"),
                 PopupText("COMING_SOON_TEXT"),
                 TextButton("Ok", "BUTTON_OK", kPrimary),
             });
}

void SocialOfferPopup(Object& root) {
  BuildPopup(root, {"SocialOfferPopup", "friends"},
             {
                 PopupTitle("SOCIAL_TITLE"),
                 PopupText("SOCIAL_TEXT"),
                 TextButton("Accept", "MAIN_SCREEN_BTN_LOGIN", kPrimary, "user"),
                 TextButton("Decline", "SOCIAL_DECLINE", kQuiet),
             });
}

// The close button hides the popup by itself, while Watch is handed to PopupTip through adButton.
void TipPopup(Object& root) {
  auto& tip = root.Add<PopupTip>();
  BuildPopup(root, {"TipPopup", "bulb"},
             {
                 PopupTitle("TIP_TITLE"),
                 PopupText("TIP_TEXT"),
                 TextButton("Watch", "TIP_WATCH", kAccent, "video").As(tip.adButton),
                 CloseButton().Do(HidesPopup),
             });
}

// Shares the alert order with DisconnectPopup, and offers no way on but Retry.
void NoSpacePopup(Object& root) {
  BuildPopup(root, {"NoSpacePopup", "storage", kAlertOrder},
             {
                 PopupTitle("NO_SPACE_TITLE"),
                 PopupText("NO_SPACE_TEXT"),
                 TextButton("Retry", "NO_SPACE_RETRY", kPrimary, "replay"),
             });
}

void MergeServerAheadPopup(Object& root) {
  MergePopup(root, "MergeServerAheadPopup", "MERGE_SERVER_AHEAD_TEXT", KeepServer(kPrimary),
             KeepDevice(kQuiet));
}

void MergeDeviceAheadPopup(Object& root) {
  MergePopup(root, "MergeDeviceAheadPopup", "MERGE_DEVICE_AHEAD_TEXT", KeepDevice(kPrimary),
             KeepServer(kQuiet));
}

void RatingPopup(Object& root) {
  auto& rating = root.Add<StoreReviewPopup>();
  BuildCard(root, {"RatingPopup", "heart", kServiceOrder},
            {
                PopupTitle("RATE_TITLE"),
                PopupText("RATE_TEXT"),
                Stars().As(rating._starsSlider),
                TextButton("Submit", "RATE_SUBMIT", kPrimary).As(rating._submitButton),
                TextButton("Cancel", "RATE_CANCEL", kQuiet).As(rating._cancelButton),
            });
  // The card can be looked up only after BuildCard has made it.
  rating._content = root.FindChild("Card");
  // Both curves give the same quantity, 0 for hidden and 1 for shown. Showing runs past 1 and
  // settles back; hiding is turned round, so it starts at 1 and ends at 0.
  rating._showTweenCurve = [](float time) { return Eased(Ease::OutBack, time); };
  rating._hideTweenCurve = [](float time) { return 1 - Eased(Ease::In, time); };
  // BuildCard brings no popup behaviour, so the dimmed screen needs its own modal touch target to
  // keep touches from what lies behind.
  root.FindChild("Dim")->Add<Touchable>().modal = true;
}
