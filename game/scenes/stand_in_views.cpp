/*
 * Shows the test login and the placeholder ad as popups, made and shown anew on each call, and a
 * banner that is made once and then switched on and off. A login choice goes back through the
 * answer callback. The ad is an object shared by the popup's click handlers, which report to it,
 * and by AdClock, which reads its remaining time on every update.
 */
#include "game/scenes/stand_in_views.h"

#include <cmath>

#include "game/foundation/localizable_text.h"
#include "game/scenes/popup_frame.h"

using namespace engine;
using namespace theme;

namespace {

constexpr float kBarWidth = kContentWidth;
constexpr float kBarHeight = 24;

// Counts an ad down.
class AdClock final : public Component {
 public:
  // Shares ownership, so the ad lives at least as long as the clock that reads it.
  explicit AdClock(std::shared_ptr<sdk::PlaceholderAd> ad) : _ad(std::move(ad)) {}

  Handle<LocalizableText> status;
  Handle<Object> bar;

 private:
  void OnUpdate() override {
    const double left = base::ToSeconds(_ad->TimeLeft());
    const double length = base::ToSeconds(_ad->Length());
    // The watched part, from 0 to 1: with 12 of 30 seconds left it is 0.6. An ad without length
    // counts as fully watched, which also avoids a division by zero.
    const auto watched = static_cast<float>(length > 0 ? 1 - left / length : 1);
    // The width starts at the bar's height and not at 0, so the rounded ends always have room. At
    // 0.6 it is 24 + 0.6 * 736 = 465.6.
    bar->SetSizeDelta({Lerp(kBarHeight, kBarWidth, watched), kBarHeight});
    bar->SetPosition({bar->SizeDelta().x / 2, 0});

    const char* running = _ad->IsRewarded() ? "AD_REWARD_IN" : "AD_ENDS_IN";
    const char* over = _ad->IsRewarded() ? "AD_REWARD_EARNED" : "AD_OVER";
    status->value = left > 0 ? running : over;
    // Rounded up, so 0.2 seconds still reads 1 and the count shows 0 only when the time is over.
    status->addDataX = fmt::format("{0}", std::ceil(left));
    // Comes after both fields are set, so that the text is made from the new key and the new
    // number together.
    status->UpdateValue();
  }

  std::shared_ptr<sdk::PlaceholderAd> _ad;
};

// The avatar ends at 24 + 92 = 116, and the name starts at 144, which leaves 28 between them.
Node ProfileButton(const sdk::TestProfile& profile, Color color) {
  constexpr float kAvatar = 92;
  return BlankButton(
      std::string(profile.firstName), kQuiet, {kContentWidth, kButtonHeight},
      {
          Panel("Avatar", {.color = color, .radius = kAvatar})
              .Size(kAvatar, kAvatar)
              .At(kLeft, {24, 0})
              .Children({Icon("user", 56)}),
          PlainLabel("Name", fmt::format("{0} {1}", profile.firstName, profile.lastName),
                     {.size = 50, .color = kInk, .align = Align::Left})
              .Fill({144, 36, kMargin, 36}),
      });
}

}  // namespace

void StandInViews::ShowLogin(std::span<const sdk::TestProfile> profiles, LoginAnswer answer) {
  // Makes a button both hide the dialog and give its answer. The handler copies the callback and
  // the id, since the click comes long after ShowLogin has returned.
  const auto answers = [&](Node button, std::optional<std::string> id) {
    return button.Do(HidesPopup).On(&Button::Clicked, [answer, id] { answer(id); });
  };
  constexpr Color kAvatars[] = {kRed, kBlue, kGreen, kGold};
  std::vector<Node> content{PopupTitle("TEST_LOGIN_TITLE"), PopupText("TEST_LOGIN_TEXT")};
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    // The colours repeat after four profiles, so the fifth is red again.
    content.push_back(answers(ProfileButton(profiles[i], kAvatars[i % std::size(kAvatars)]),
                              std::string(profiles[i].id)));
  }
  // Closing is an answer too: the callback gets an empty id, so the caller is not left waiting.
  content.push_back(answers(CloseButton(), std::nullopt));
  Popup::Create([&](Object& root) {
    BuildPopup(root, {"LoginDialog", "friends", kServiceOrder}, content);
  }).Show();
}

void StandInViews::ShowAd(std::shared_ptr<sdk::PlaceholderAd> ad) {
  Popup::Create([&](Object& root) {
    // Added before the card is described, because As() below fills its bar and status, which
    // OnUpdate uses without a check.
    auto& clock = root.Add<AdClock>(ad);
    BuildPopup(
        root, {"AdPlaceholder", "", kServiceOrder},
        {
            PopupTitle("AD_TITLE").Size(600, 96),
            Panel("Film", {kSecondary.top, kSecondary.edge, kButtonRadius})
                .Size(kContentWidth, 520)
                .With<Button>()
                .On(&Button::Clicked, [ad] { ad->Click(); })
                .Children({
                    Icon("video", 200).At({0, 60}),
                    Label("Label", "AD_TEXT", {.size = 44, .color = kLight}).Bottom(56, 120, 48),
                }),
            Panel("Bar", {.color = kPaperShade, .radius = kBarHeight})
                .Size(kBarWidth, kBarHeight)
                .Children({
                    Panel("Watched", {.color = kGreen, .radius = kBarHeight})
                        .At(kLeft, {})
                        .As(clock.bar),
                }),
            Label("Status", "AD_OVER", kCardCaption).Size(kContentWidth, 60).As(clock.status),
            CloseButton().Do(HidesPopup).On(&Button::Clicked, [ad] { ad->Close(); }),
        });
  }).Show();
}

void StandInViews::SetBannerVisible(bool visible) {
  // Hiding a banner that was never shown creates nothing. The first show builds it, and later
  // calls only change whether it is active.
  if (visible && !_banner) {
    _banner = Scene::Create("Banner", [](Object& root) {
      root.Add<Canvas>(kBannerOrder);
      Build(root, {Panel("Strip", {kPaper})
                       .Bottom(0, 130)
                       .Children({Label("Label", "AD_TEXT", kCardCaption).Fill(24)})});
    });
  }
  if (_banner) _banner->SetActive(visible);
}
